// Integration tokens and signed webhooks.
import { asGiven, org, path, reply, verbs, type Transport } from "./transport";
import type { JsonBody } from "./types";

export function integrationOperations(t: Transport) {
  const { get, post, put, patch, del } = verbs(t);
  const data = reply.dataUnchecked();
  const none = reply.none();
  const tokens = (organizationId: string) => path`${org(organizationId)}/integrations/tokens`;
  const webhooks = (organizationId: string) => path`${org(organizationId)}/integrations/webhooks`;
  return {
    listIntegrationTokens: (organizationId: string): Promise<unknown> => get(tokens(organizationId), data),
    createIntegrationToken: (organizationId: string, input: JsonBody): Promise<unknown> =>
      post(tokens(organizationId), data, asGiven(input)),
    revokeIntegrationToken: (organizationId: string, tokenId: string): Promise<void> =>
      post(path`${org(organizationId)}/integrations/tokens/${tokenId}/revoke`, none),
    listWebhookEndpoints: (organizationId: string): Promise<unknown> => get(webhooks(organizationId), data),
    createWebhookEndpoint: (organizationId: string, input: JsonBody): Promise<unknown> =>
      post(webhooks(organizationId), data, asGiven(input)),
    updateWebhookEndpoint: (organizationId: string, endpointId: string, input: JsonBody): Promise<void> =>
      patch(path`${org(organizationId)}/integrations/webhooks/${endpointId}`, none, asGiven(input)),
    setWebhookEnabled: (organizationId: string, endpointId: string, enabled: boolean): Promise<void> =>
      put(path`${org(organizationId)}/integrations/webhooks/${endpointId}/enabled`, none, asGiven({ enabled })),
    rotateWebhookSecret: (organizationId: string, endpointId: string): Promise<unknown> =>
      post(path`${org(organizationId)}/integrations/webhooks/${endpointId}/rotate-secret`, data),
    deleteWebhookEndpoint: (organizationId: string, endpointId: string): Promise<void> =>
      del(path`${org(organizationId)}/integrations/webhooks/${endpointId}`, none),
    sendWebhookTestEvent: (organizationId: string, endpointId: string): Promise<unknown> =>
      post(path`${org(organizationId)}/integrations/webhooks/${endpointId}/test`, data),
    listWebhookDeliveries: (organizationId: string, endpointId: string): Promise<unknown> =>
      get(path`${org(organizationId)}/integrations/webhooks/${endpointId}/deliveries`, data),
    listWebhookAttempts: (organizationId: string, deliveryId: string): Promise<unknown> =>
      get(path`${org(organizationId)}/integrations/deliveries/${deliveryId}/attempts`, data),
    retryWebhookDelivery: (organizationId: string, deliveryId: string): Promise<void> =>
      post(path`${org(organizationId)}/integrations/deliveries/${deliveryId}/retry`, none),
  };
}

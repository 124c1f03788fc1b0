// Product reads shared within one dialog: each product is asked for once
// while the dialog is open, whoever needs it (variant options, the price
// coverage); a failed read is forgotten so that a later need asks again.
import { useCallback, useEffect, useRef, useState } from "react";
import type { ShellApiClient } from "../../core/modules/contract";
import type { Product } from "../../core/records/products";
import type { ProductRead } from "./conditionCoverage";

export function useProductReads(api: Pick<ShellApiClient, "getProduct">, organizationId: string) {
  const asked = useRef(new Map<string, Promise<Product>>());
  const live = useRef(true);
  const [reads, setReads] = useState<ReadonlyMap<string, ProductRead>>(new Map());
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);

  const read = useCallback(
    (productId: string): Promise<Product> => {
      const known = asked.current.get(productId);
      if (known) return known;
      const request = api.getProduct(organizationId, productId);
      asked.current.set(productId, request);
      request.then(
        (product) => live.current && setReads((current) => new Map(current).set(productId, product)),
        () => {
          asked.current.delete(productId);
          if (live.current) setReads((current) => new Map(current).set(productId, "failed"));
        },
      );
      return request;
    },
    [api, organizationId],
  );
  return { reads, read };
}

// The sign-in form's own check, so a missing or malformed value is named on
// its field (in Spanish) before anything is sent.
import { LoginCredentials } from "../../core/records/session";

export interface SignInValues {
  email: string;
  password: string;
}

export type SignInErrors = Partial<Record<keyof SignInValues, string>>;

export function checkSignIn(values: SignInValues): SignInErrors {
  const result = LoginCredentials.safeParse(values);
  if (result.success) return {};
  const errors: SignInErrors = {};
  for (const issue of result.error.issues) {
    const field = issue.path[0];
    if ((field === "email" || field === "password") && errors[field] === undefined) errors[field] = issue.message;
  }
  return errors;
}

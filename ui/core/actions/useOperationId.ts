// One operation-id keeper per dialog or form, living as long as it does.
import { useState } from "react";
import { OperationIdKeeper } from "./operationIds";

export function useOperationIdKeeper(): OperationIdKeeper {
  const [keeper] = useState(() => new OperationIdKeeper());
  return keeper;
}

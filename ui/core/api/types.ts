// Loose shapes for arguments whose records belong to areas not typed yet.

export type QueryScalar = string | number | boolean | null | undefined;
/** A filter sent as query members. */
export type Filter = Record<string, QueryScalar>;
/** A JSON object body sent as given. */
export type JsonBody = Record<string, unknown>;

import type { FocusEvent, InputHTMLAttributes, ReactNode, Ref, TextareaHTMLAttributes } from "react";
import { cx } from "./cx";
import { FieldFrame, useFieldWiring, type FieldFrameProps } from "./fieldParts";

export type FieldSize = "md" | "lg" | "counter";

interface FieldCommon extends FieldFrameProps {
  id?: string;
  size?: FieldSize;
  /** Extra class on the control itself. */
  controlClassName?: string;
}

type InputAttributes = Omit<InputHTMLAttributes<HTMLInputElement>, "size" | "className" | "prefix">;

export interface InputFieldProps extends FieldCommon, InputAttributes {
  variant?: "input";
  /** Decoration inside the box on the left (a search icon); hidden from assistive technology. */
  prefix?: ReactNode;
  ref?: Ref<HTMLInputElement>;
}

/**
 * Decimal text entry (amounts, quantities). A text input with the decimal
 * keypad, right-aligned digits and the value kept exactly as typed: the API
 * works with decimal text, which a native number input would reformat.
 */
export interface NumberFieldProps extends FieldCommon, Omit<InputAttributes, "type" | "inputMode" | "value"> {
  variant: "number";
  value?: string;
  /** Currency sign shown before the digits ("$"); decoration only, put the meaning in the label. */
  prefix?: ReactNode;
  /** Unit after the digits ("kg"); read out as part of the field's description. */
  suffix?: ReactNode;
  /** Selects the whole text on focus, so typing replaces it. */
  selectOnFocus?: boolean;
  ref?: Ref<HTMLInputElement>;
}

export interface TextareaFieldProps extends FieldCommon, Omit<TextareaHTMLAttributes<HTMLTextAreaElement>, "className"> {
  variant: "textarea";
  ref?: Ref<HTMLTextAreaElement>;
}

export type FieldProps = InputFieldProps | NumberFieldProps | TextareaFieldProps;

/** Splits the frame's props from the ones that go to the control element. */
function split<P extends FieldCommon & { variant?: string; "aria-describedby"?: string }>(props: P) {
  const {
    label,
    labelHidden,
    hint,
    error,
    required,
    className,
    id,
    size = "md",
    controlClassName,
    variant: _variant,
    "aria-describedby": describedBy,
    ...control
  } = props;
  return { frame: { label, labelHidden, hint, error, required, className }, id, size, controlClassName, describedBy, control };
}

function controlClasses(size: FieldSize, ...extra: Array<string | false | undefined>): string {
  return cx("vk-field__control", size !== "md" && `vk-field__control--${size}`, ...extra);
}

export function Field(props: FieldProps) {
  const { frame, id, size, controlClassName, describedBy, control } = split(props);
  const wiring = useFieldWiring(id, frame.hint, frame.error, describedBy);
  const suffixId = props.variant === "number" && props.suffix ? `${wiring.controlId}-unit` : undefined;
  const aria = {
    id: wiring.controlId,
    required: frame.required,
    "aria-invalid": wiring.invalid || undefined,
    "aria-describedby": cx(suffixId, wiring.describedBy) || undefined,
  };
  const frameProps = { ...frame, controlId: wiring.controlId, hintId: wiring.hintId, errorId: wiring.errorId };

  if (props.variant === "textarea") {
    const rest = control as Omit<TextareaFieldProps, keyof FieldCommon | "variant">;
    return (
      <FieldFrame {...frameProps}>
        <textarea {...rest} {...aria} className={controlClasses(size, "vk-field__control--textarea", controlClassName)} />
      </FieldFrame>
    );
  }

  if (props.variant === "number") {
    const { prefix, suffix, selectOnFocus, onFocus, ...rest } = control as Omit<NumberFieldProps, keyof FieldCommon | "variant">;
    const handleFocus = (event: FocusEvent<HTMLInputElement>) => {
      if (selectOnFocus) event.currentTarget.select();
      onFocus?.(event);
    };
    return (
      <FieldFrame {...frameProps}>
        <div className="vk-field__box">
          {prefix ? (
            <span className="vk-field__prefix" aria-hidden="true">
              {prefix}
            </span>
          ) : null}
          <input
            autoComplete="off"
            spellCheck={false}
            {...rest}
            {...aria}
            type="text"
            inputMode="decimal"
            onFocus={handleFocus}
            className={controlClasses(
              size,
              "vk-field__control--number",
              Boolean(prefix) && "vk-field__control--has-prefix",
              Boolean(suffix) && "vk-field__control--has-suffix",
              controlClassName,
            )}
          />
          {suffix ? (
            <span className="vk-field__suffix" id={suffixId}>
              {suffix}
            </span>
          ) : null}
        </div>
      </FieldFrame>
    );
  }

  const { prefix, ...rest } = control as Omit<InputFieldProps, keyof FieldCommon | "variant">;
  return (
    <FieldFrame {...frameProps}>
      <div className="vk-field__box">
        {prefix ? (
          <span className="vk-field__prefix" aria-hidden="true">
            {prefix}
          </span>
        ) : null}
        <input
          type="text"
          {...rest}
          {...aria}
          className={controlClasses(size, Boolean(prefix) && "vk-field__control--has-prefix", controlClassName)}
        />
      </div>
    </FieldFrame>
  );
}

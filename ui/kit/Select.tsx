import { ChevronDown } from "lucide-react";
import type { ReactNode, Ref, SelectHTMLAttributes } from "react";
import { cx } from "./cx";
import { FieldFrame, useFieldWiring, type FieldFrameProps } from "./fieldParts";
import type { FieldSize } from "./Field";

export interface SelectOption {
  value: string;
  label: string;
  disabled?: boolean;
}

export interface SelectProps extends FieldFrameProps, Omit<SelectHTMLAttributes<HTMLSelectElement>, "className" | "size"> {
  id?: string;
  /** The choices; alternatively pass <option> elements as children. */
  options?: readonly SelectOption[];
  /** A first, empty choice ("Sin caja", "Selecciona…"); it has the value "". */
  placeholder?: string;
  size?: FieldSize;
  children?: ReactNode;
  ref?: Ref<HTMLSelectElement>;
}

// A styled native select: the platform's own list is the most reliable
// choice for keyboards, scanners in wedge mode and screen readers.
export function Select({
  label,
  labelHidden,
  hint,
  error,
  required,
  className,
  id,
  options,
  placeholder,
  size = "md",
  children,
  "aria-describedby": describedBy,
  ...rest
}: SelectProps) {
  const wiring = useFieldWiring(id, hint, error, describedBy);
  return (
    <FieldFrame
      label={label}
      labelHidden={labelHidden}
      hint={hint}
      error={error}
      required={required}
      className={cx("vk-select", className)}
      controlId={wiring.controlId}
      hintId={wiring.hintId}
      errorId={wiring.errorId}
    >
      <div className="vk-field__box">
        <select
          {...rest}
          id={wiring.controlId}
          required={required}
          aria-invalid={wiring.invalid || undefined}
          aria-describedby={wiring.describedBy}
          className={cx("vk-field__control", "vk-select__control", size !== "md" && `vk-field__control--${size}`)}
        >
          {placeholder !== undefined ? <option value="">{placeholder}</option> : null}
          {options?.map((option) => (
            <option key={option.value} value={option.value} disabled={option.disabled}>
              {option.label}
            </option>
          ))}
          {children}
        </select>
        <ChevronDown className="vk-select__chevron" aria-hidden="true" focusable="false" />
      </div>
    </FieldFrame>
  );
}

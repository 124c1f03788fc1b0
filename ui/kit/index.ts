// The kit: the visual building blocks every screen composes. Styles live in
// assets/styles.css under the vk-* classes.
export { AlertLine, type AlertLineProps, type AlertTone } from "./AlertLine";
export { Badge, type BadgeProps, type Tone } from "./Badge";
export { Button, type ButtonProps, type ButtonSize, type ButtonVariant } from "./Button";
export { Card, type CardProps } from "./Card";
export { Dialog, DialogClose, type DialogProps, type DialogSize } from "./Dialog";
export { Drawer, type DrawerProps } from "./Drawer";
export { FormDialog, type FormDialogProps } from "./FormDialog";
export { EmptyState, type EmptyStateProps } from "./EmptyState";
export { ErrorLine, type ErrorLineProps } from "./ErrorLine";
export { Field, type FieldProps, type FieldSize, type InputFieldProps, type NumberFieldProps, type TextareaFieldProps } from "./Field";
export { IconButton, type IconButtonProps } from "./IconButton";
export { Menu, type MenuAction, type MenuEntry, type MenuProps } from "./Menu";
export { Money, type MoneyProps } from "./Money";
export { DEFAULT_CURRENCY, formatMoneyText, formatMoneyValue, toMinorUnits, type MoneyFormatOptions, type MoneyValue } from "./moneyFormat";
export { LoadMore, Pager, type LoadMoreProps, type PagerProps } from "./Pager";
export { Select, type SelectOption, type SelectProps } from "./Select";
export { Spinner, type SpinnerProps, type SpinnerSize } from "./Spinner";
export { Table, type TableColumn, type TableDensity, type TableProps } from "./Table";
export { Tabs, type TabItem, type TabsProps } from "./Tabs";
export { ToastProvider, useToast, type ToastApi, type ToastOptions, type ToastProviderProps, type ToastTone } from "./Toast";
export { Tooltip, type TooltipProps } from "./Tooltip";
export { cx } from "./cx";

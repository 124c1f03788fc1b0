// Line, donut and bar charts as SVG: d3 computes the geometry, React draws it. Every
// figure is also written out as text (a visually hidden list) for screen readers.
import { scaleLinear, scalePoint } from "d3-scale";
import { arc, line, pie } from "d3-shape";
import { chartNumber } from "./trend";

export const SLICE_COLOURS = ["#0e7490", "#7c3aed", "#ea580c", "#16a34a", "#db2777", "#ca8a04", "#2563eb", "#64748b"] as const;

export interface LineSeries {
  label: string;
  values: readonly (string | null)[];
}

export interface LineChartProps {
  /** One label per position (dates already printed). */
  labels: readonly string[];
  current: LineSeries;
  previous: LineSeries | null;
  formatMoney: (value: string) => string;
  title: string;
}

const WIDTH = 640;
const HEIGHT = 220;
const PAD = { top: 12, right: 16, bottom: 28, left: 88 };

export function LineChart({ labels, current, previous, formatMoney, title }: LineChartProps) {
  const all = [...current.values, ...(previous?.values ?? [])].map(chartNumber);
  const top = Math.max(1, ...all);
  const x = scalePoint<number>()
    .domain(labels.map((_, i) => i))
    .range([PAD.left, WIDTH - PAD.right])
    .padding(labels.length === 1 ? 0.5 : 0);
  const y = scaleLinear()
    .domain([0, top])
    .range([HEIGHT - PAD.bottom, PAD.top]);
  const path = (values: readonly (string | null)[]) =>
    line<number>()
      .x((_, i) => x(i) ?? PAD.left)
      .y((v) => y(v))(values.slice(0, labels.length).map(chartNumber)) ?? "";
  const grid = [0, top / 2, top];
  const axisAt = [...new Set([0, Math.floor((labels.length - 1) / 2), labels.length - 1])].filter((i) => i >= 0);
  return (
    <svg className="vk-report-chart" viewBox={`0 0 ${WIDTH} ${HEIGHT}`} role="img" aria-label={title}>
      {grid.map((value) => (
        <g key={value} className="vk-report-chart__grid">
          <line x1={PAD.left} x2={WIDTH - PAD.right} y1={y(value)} y2={y(value)} />
          <text x={PAD.left - 6} y={y(value)} textAnchor="end" dominantBaseline="middle">
            {formatMoney(value.toFixed(4))}
          </text>
        </g>
      ))}
      {previous ? <path className="vk-report-chart__line vk-report-chart__line--previous" d={path(previous.values)} /> : null}
      <path className="vk-report-chart__line" d={path(current.values)} />
      {current.values.slice(0, labels.length).map((value, i) => (
        <circle key={labels[i]} className="vk-report-chart__point" cx={x(i)} cy={y(chartNumber(value))} r={3}>
          <title>{`${labels[i]}: ${formatMoney(value ?? "0")}`}</title>
        </circle>
      ))}
      {axisAt.map((i) => (
        <text key={i} className="vk-report-chart__axis" x={x(i)} y={HEIGHT - 8} textAnchor="middle">
          {labels[i]}
        </text>
      ))}
    </svg>
  );
}

export interface DonutRow {
  label: string;
  value: string | null;
}

export interface DonutChartProps {
  rows: readonly DonutRow[];
  formatMoney: (value: string) => string;
  title: string;
}

export function DonutChart({ rows, formatMoney, title }: DonutChartProps) {
  const values = rows.map((r) => chartNumber(r.value));
  const total = values.reduce((a, b) => a + b, 0);
  if (total === 0) return <p className="vk-report-muted">Sin importes para representar.</p>;
  const slices = pie<number>()
    .sort(null)
    .value((v) => v)(values);
  const ring = arc<{ startAngle: number; endAngle: number }>().innerRadius(52).outerRadius(80);
  return (
    <div className="vk-report-donut">
      <svg viewBox="-90 -90 180 180" role="img" aria-label={title} className="vk-report-donut__svg">
        {slices.map((slice, i) => (
          <path key={i} d={ring(slice) ?? ""} fill={SLICE_COLOURS[i % SLICE_COLOURS.length]}>
            <title>{`${rows[i]?.label ?? ""}: ${formatMoney(rows[i]?.value ?? "0")}`}</title>
          </path>
        ))}
        <text className="vk-report-donut__total" textAnchor="middle" dominantBaseline="middle">
          {formatMoney(total.toFixed(4))}
        </text>
      </svg>
      <ul className="vk-report-legend">
        {rows.map((row, i) => (
          <li key={i}>
            <span className="vk-report-legend__swatch" style={{ background: SLICE_COLOURS[i % SLICE_COLOURS.length] }} aria-hidden="true" />
            {row.label}
          </li>
        ))}
      </ul>
    </div>
  );
}

export interface BarRow {
  label: string;
  value: number;
  text: string;
}

/** Horizontal bars, length proportional to the absolute value against the largest; label and value as text. */
export function BarChart({ rows, title }: { rows: readonly BarRow[]; title: string }) {
  const largest = Math.max(0, ...rows.map((r) => Math.abs(r.value)));
  const width = scaleLinear()
    .domain([0, largest || 1])
    .range([0, 100]);
  return (
    <ul className="vk-report-bars" aria-label={title}>
      {rows.map((row, i) => (
        <li key={i} className="vk-report-bars__row">
          <span className="vk-report-bars__label">{row.label}</span>
          <svg className="vk-report-bars__track" viewBox="0 0 100 10" preserveAspectRatio="none" aria-hidden="true">
            <rect className="vk-report-bars__bar" x={0} y={0} height={10} width={width(Math.abs(row.value))} />
          </svg>
          <span className="vk-report-bars__value">{row.text}</span>
        </li>
      ))}
    </ul>
  );
}

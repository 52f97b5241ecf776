// Small line icons drawn in the current text colour; decoration only, never the accessible name.

import type { ReactNode } from 'react';

function Icon({ size = 18, children }: { size?: number; children: ReactNode }) {
  return (
    <svg
      className="icon"
      viewBox="0 0 20 20"
      width={size}
      height={size}
      aria-hidden="true"
      focusable="false"
      fill="none"
      stroke="currentColor"
      strokeWidth="1.6"
      strokeLinecap="round"
      strokeLinejoin="round"
    >
      {children}
    </svg>
  );
}

export function InfoIcon() {
  return (
    <Icon>
      <circle cx="10" cy="10" r="8" />
      <path d="M10 9v5M10 6.2v.1" strokeWidth="1.8" />
    </Icon>
  );
}

export function ArrowIcon() {
  return (
    <Icon size={16}>
      <path d="M4 10h11M11 5.5 15.5 10 11 14.5" strokeWidth="1.8" />
    </Icon>
  );
}

export function CheckIcon() {
  return (
    <Icon>
      <path d="m4.5 10.5 3.5 3.5 7.5-8" strokeWidth="1.8" />
    </Icon>
  );
}

export function CloseIcon() {
  return (
    <Icon>
      <path d="m5.5 5.5 9 9m0-9-9 9" strokeWidth="1.8" />
    </Icon>
  );
}

export function DriveIcon() {
  return (
    <Icon>
      <rect x="2.5" y="11" width="15" height="5.5" rx="1.5" />
      <path d="M4 11 6 4.5h8l2 6.5M13.5 13.8h.1" />
    </Icon>
  );
}

export function MapIcon() {
  return (
    <Icon>
      <path d="M2.5 5 7.5 3l5 2 5-2v12l-5 2-5-2-5 2zM7.5 3v12M12.5 5v12" />
    </Icon>
  );
}

export function OverviewIcon() {
  return (
    <Icon>
      <circle cx="10" cy="10" r="7.5" />
      <path d="M2.5 10h15M10 2.5c2.2 2 3.2 4.5 3.2 7.5s-1 5.5-3.2 7.5c-2.2-2-3.2-4.5-3.2-7.5s1-5.5 3.2-7.5z" />
    </Icon>
  );
}

export function LayersIcon() {
  return (
    <Icon>
      <path d="m10 3 7.5 4L10 11 2.5 7zM2.5 10.5 10 14.5l7.5-4M2.5 13.5 10 17.5l7.5-4" />
    </Icon>
  );
}

export function RouteIcon() {
  return (
    <Icon>
      <circle cx="5" cy="15" r="2" />
      <circle cx="15" cy="5" r="2" />
      <path d="M7 15h5.5a2.5 2.5 0 0 0 0-5h-5a2.5 2.5 0 0 1 0-5H13" />
    </Icon>
  );
}

export function AnchorIcon() {
  return (
    <Icon>
      <circle cx="10" cy="4.5" r="2" />
      <path d="M10 6.5v11M6.5 9.5h7M3.5 11.5c0 3.3 3 6 6.5 6s6.5-2.7 6.5-6" />
    </Icon>
  );
}

export function BoatIcon() {
  return (
    <Icon>
      <path d="M10 2.5v10M10 3.5l5.5 8H10M2.5 14h15l-2 3.5h-11z" />
    </Icon>
  );
}

export function CompassIcon() {
  return (
    <Icon size={20}>
      <circle cx="10" cy="10" r="8" />
      <path d="m10 4.5 2 5.5h-4z" fill="currentColor" />
      <path d="m10 15.5-2-5.5h4z" />
    </Icon>
  );
}

export function PlusIcon() {
  return (
    <Icon>
      <path d="M10 4.5v11M4.5 10h11" strokeWidth="1.8" />
    </Icon>
  );
}

export function MinusIcon() {
  return (
    <Icon>
      <path d="M4.5 10h11" strokeWidth="1.8" />
    </Icon>
  );
}

export function FrameIcon() {
  return (
    <Icon>
      <path d="M3 7V3h4M13 3h4v4M17 13v4h-4M7 17H3v-4" />
    </Icon>
  );
}

export function LocateIcon() {
  return (
    <Icon>
      <circle cx="10" cy="10" r="5.5" />
      <circle cx="10" cy="10" r="1.5" fill="currentColor" />
      <path d="M10 1.5v3M10 15.5v3M1.5 10h3M15.5 10h3" />
    </Icon>
  );
}

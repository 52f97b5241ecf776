// Small line icons drawn in the current text colour; decoration only, never the accessible name.
// Each is memoised: a list that renders again (a keystroke in the harbor search rewrites 40 rows)
// then leaves its icons alone.

import { memo, type ReactNode } from 'react';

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

export const InfoIcon = memo(function InfoIcon() {
  return (
    <Icon>
      <circle cx="10" cy="10" r="8" />
      <path d="M10 9v5M10 6.2v.1" strokeWidth="1.8" />
    </Icon>
  );
});

export const ArrowIcon = memo(function ArrowIcon() {
  return (
    <Icon size={16}>
      <path d="M4 10h11M11 5.5 15.5 10 11 14.5" strokeWidth="1.8" />
    </Icon>
  );
});

export const CheckIcon = memo(function CheckIcon() {
  return (
    <Icon>
      <path d="m4.5 10.5 3.5 3.5 7.5-8" strokeWidth="1.8" />
    </Icon>
  );
});

export const CloseIcon = memo(function CloseIcon() {
  return (
    <Icon>
      <path d="m5.5 5.5 9 9m0-9-9 9" strokeWidth="1.8" />
    </Icon>
  );
});

export const DriveIcon = memo(function DriveIcon() {
  return (
    <Icon>
      <rect x="2.5" y="11" width="15" height="5.5" rx="1.5" />
      <path d="M4 11 6 4.5h8l2 6.5M13.5 13.8h.1" />
    </Icon>
  );
});

export const MapIcon = memo(function MapIcon() {
  return (
    <Icon>
      <path d="M2.5 5 7.5 3l5 2 5-2v12l-5 2-5-2-5 2zM7.5 3v12M12.5 5v12" />
    </Icon>
  );
});

export const OverviewIcon = memo(function OverviewIcon() {
  return (
    <Icon>
      <circle cx="10" cy="10" r="7.5" />
      <path d="M2.5 10h15M10 2.5c2.2 2 3.2 4.5 3.2 7.5s-1 5.5-3.2 7.5c-2.2-2-3.2-4.5-3.2-7.5s1-5.5 3.2-7.5z" />
    </Icon>
  );
});

export const LayersIcon = memo(function LayersIcon() {
  return (
    <Icon>
      <path d="m10 3 7.5 4L10 11 2.5 7zM2.5 10.5 10 14.5l7.5-4M2.5 13.5 10 17.5l7.5-4" />
    </Icon>
  );
});

export const RouteIcon = memo(function RouteIcon() {
  return (
    <Icon>
      <circle cx="5" cy="15" r="2" />
      <circle cx="15" cy="5" r="2" />
      <path d="M7 15h5.5a2.5 2.5 0 0 0 0-5h-5a2.5 2.5 0 0 1 0-5H13" />
    </Icon>
  );
});

export const AnchorIcon = memo(function AnchorIcon() {
  return (
    <Icon>
      <circle cx="10" cy="4.5" r="2" />
      <path d="M10 6.5v11M6.5 9.5h7M3.5 11.5c0 3.3 3 6 6.5 6s6.5-2.7 6.5-6" />
    </Icon>
  );
});

export const BoatIcon = memo(function BoatIcon() {
  return (
    <Icon>
      <path d="M10 2.5v10M10 3.5l5.5 8H10M2.5 14h15l-2 3.5h-11z" />
    </Icon>
  );
});

export const CompassIcon = memo(function CompassIcon() {
  return (
    <Icon size={20}>
      <circle cx="10" cy="10" r="8" />
      <path d="m10 4.5 2 5.5h-4z" fill="currentColor" />
      <path d="m10 15.5-2-5.5h4z" />
    </Icon>
  );
});

export const PlusIcon = memo(function PlusIcon() {
  return (
    <Icon>
      <path d="M10 4.5v11M4.5 10h11" strokeWidth="1.8" />
    </Icon>
  );
});

export const MinusIcon = memo(function MinusIcon() {
  return (
    <Icon>
      <path d="M4.5 10h11" strokeWidth="1.8" />
    </Icon>
  );
});

export const FrameIcon = memo(function FrameIcon() {
  return (
    <Icon>
      <path d="M3 7V3h4M13 3h4v4M17 13v4h-4M7 17H3v-4" />
    </Icon>
  );
});

export const LocateIcon = memo(function LocateIcon() {
  return (
    <Icon>
      <circle cx="10" cy="10" r="5.5" />
      <circle cx="10" cy="10" r="1.5" fill="currentColor" />
      <path d="M10 1.5v3M10 15.5v3M1.5 10h3M15.5 10h3" />
    </Icon>
  );
});

export const ChevronIcon = memo(function ChevronIcon() {
  return (
    <Icon size={16}>
      <path d="m7.5 4.5 5.5 5.5-5.5 5.5" />
    </Icon>
  );
});

export const NoNetworkIcon = memo(function NoNetworkIcon() {
  return (
    <Icon size={16}>
      <path d="M2.5 7.5a11 11 0 0 1 15 0M5 10.5a7 7 0 0 1 10 0M7.7 13.3a3 3 0 0 1 4.6 0M3 3l14 14" />
    </Icon>
  );
});

export const DownloadIcon = memo(function DownloadIcon() {
  return (
    <Icon size={16}>
      <path d="M10 3v10M5.5 8.5 10 13l4.5-4.5M3.5 16.5h13" />
    </Icon>
  );
});

export const UploadIcon = memo(function UploadIcon() {
  return (
    <Icon size={16}>
      <path d="M10 13V3M5.5 7.5 10 3l4.5 4.5M3.5 16.5h13" />
    </Icon>
  );
});

export const BinIcon = memo(function BinIcon() {
  return (
    <Icon size={16}>
      <path d="M3.5 5.5h13M8 5.5V3.5h4v2M5 5.5l1 11h8l1-11M8.5 8.5v5M11.5 8.5v5" />
    </Icon>
  );
});

export const NavigationIcon = memo(function NavigationIcon() {
  return (
    <Icon size={16}>
      <path d="M10 2.5 16 17l-6-3.2L4 17z" />
    </Icon>
  );
});

export const SearchIcon = memo(function SearchIcon() {
  return (
    <Icon size={16}>
      <circle cx="8.5" cy="8.5" r="5.5" />
      <path d="m12.5 12.5 4.5 4.5" />
    </Icon>
  );
});

export const StarIcon = memo(function StarIcon({ filled = false }: { filled?: boolean }) {
  return (
    <svg className="icon" viewBox="0 0 20 20" width="16" height="16" aria-hidden="true" focusable="false"
      fill={filled ? 'currentColor' : 'none'} stroke="currentColor" strokeWidth="1.6" strokeLinejoin="round">
      <path d="m10 2.5 2.3 4.8 5.2.7-3.8 3.6.9 5.2L10 14.3l-4.6 2.5.9-5.2-3.8-3.6 5.2-.7z" />
    </svg>
  );
});

export const FolderIcon = memo(function FolderIcon() {
  return (
    <Icon size={16}>
      <path d="M2.5 5.5a1.5 1.5 0 0 1 1.5-1.5h3.5l2 2H16a1.5 1.5 0 0 1 1.5 1.5v7.5A1.5 1.5 0 0 1 16 16H4a1.5 1.5 0 0 1-1.5-1.5z" />
    </Icon>
  );
});

export const CopyIcon = memo(function CopyIcon() {
  return (
    <Icon size={16}>
      <rect x="6.5" y="6.5" width="10" height="10" rx="1.5" />
      <path d="M13.5 6.5v-2A1.5 1.5 0 0 0 12 3H5a1.5 1.5 0 0 0-1.5 1.5V12A1.5 1.5 0 0 0 5 13.5h1.5" />
    </Icon>
  );
});

export const RulerIcon = memo(function RulerIcon() {
  return (
    <Icon>
      <path d="m2.5 13.5 11-11 4 4-11 11zM6 10l1.5 1.5M8.5 7.5 10 9M11 5l1.5 1.5" />
    </Icon>
  );
});

export const PencilIcon = memo(function PencilIcon() {
  return (
    <Icon size={16}>
      <path d="M12.5 4.5l3 3L7 16H4v-3zM10.5 6.5l3 3" />
    </Icon>
  );
});

export const ReverseIcon = memo(function ReverseIcon() {
  return (
    <Icon size={16}>
      <path d="M4 7h11l-3-3M16 13H5l3 3" />
    </Icon>
  );
});

export const SaveIcon = memo(function SaveIcon() {
  return (
    <Icon size={16}>
      <path d="M4 3.5h9.5l3 3V16.5H4zM7 3.5v4h6v-4M7 16.5v-5h6v5" />
    </Icon>
  );
});

// Line icons of the panels, drawn in the current text colour; decoration only.
import type { ReactNode } from 'react';

function Icon({ size = 18, children }: { size?: number; children: ReactNode }) {
  return (
    <svg className="icon" viewBox="0 0 20 20" width={size} height={size} aria-hidden="true" focusable="false"
      fill="none" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" strokeLinejoin="round">
      {children}
    </svg>
  );
}

export const RouteIcon = () => (
  <Icon><circle cx="4.5" cy="15.5" r="2" /><circle cx="15.5" cy="4.5" r="2" /><path d="M6.5 15.5h5a2.5 2.5 0 0 0 0-5h-3a2.5 2.5 0 0 1 0-5h5" /></Icon>
);
export const ChevronIcon = () => <Icon size={16}><path d="m7.5 4.5 5.5 5.5-5.5 5.5" /></Icon>;
export const CheckIcon = () => <Icon size={16}><path d="m4 10.5 4 4 8-9" /></Icon>;
export const NoNetworkIcon = () => (
  <Icon size={16}><path d="M2.5 7.5a11 11 0 0 1 15 0M5 10.5a7 7 0 0 1 10 0M7.7 13.3a3 3 0 0 1 4.6 0M3 3l14 14" /></Icon>
);
export const ArrowRightIcon = () => <Icon size={16}><path d="M4 10h11M11 5.5 15.5 10 11 14.5" /></Icon>;
export const InfoIcon = () => <Icon size={16}><circle cx="10" cy="10" r="8" /><path d="M10 9v5M10 6.2v.1" /></Icon>;
export const DownloadIcon = () => <Icon size={16}><path d="M10 3v10M5.5 8.5 10 13l4.5-4.5M3.5 16.5h13" /></Icon>;
export const UploadIcon = () => <Icon size={16}><path d="M10 13V3M5.5 7.5 10 3l4.5 4.5M3.5 16.5h13" /></Icon>;
export const BinIcon = () => <Icon size={16}><path d="M3.5 5.5h13M8 5.5V3.5h4v2M5 5.5l1 11h8l1-11M8.5 8.5v5M11.5 8.5v5" /></Icon>;
export const NavigationIcon = () => <Icon size={16}><path d="M10 2.5 16 17l-6-3.2L4 17z" /></Icon>;
export const AnchorIcon = () => (
  <Icon><circle cx="10" cy="4.5" r="2" /><path d="M10 6.5v11M6.5 9.5h7M3.5 11.5a6.5 6.5 0 0 0 13 0" /></Icon>
);
export const SearchIcon = () => <Icon size={16}><circle cx="8.5" cy="8.5" r="5.5" /><path d="m12.5 12.5 4.5 4.5" /></Icon>;
export const CrossIcon = () => <Icon size={16}><path d="m5 5 10 10M15 5 5 15" /></Icon>;
export function StarIcon({ filled = false }: { filled?: boolean }) {
  return (
    <svg className="icon" viewBox="0 0 20 20" width="16" height="16" aria-hidden="true" focusable="false"
      fill={filled ? 'currentColor' : 'none'} stroke="currentColor" strokeWidth="1.6" strokeLinejoin="round">
      <path d="m10 2.5 2.3 4.8 5.2.7-3.8 3.6.9 5.2L10 14.3l-4.6 2.5.9-5.2-3.8-3.6 5.2-.7z" />
    </svg>
  );
}
export const MapIcon = () => <Icon><path d="M2.5 5 7.5 3l5 2 5-2v12l-5 2-5-2-5 2zM7.5 3v12M12.5 5v12" /></Icon>;
export const FolderIcon = () => <Icon size={16}><path d="M2.5 5.5a1.5 1.5 0 0 1 1.5-1.5h3.5l2 2H16a1.5 1.5 0 0 1 1.5 1.5v7.5A1.5 1.5 0 0 1 16 16H4a1.5 1.5 0 0 1-1.5-1.5z" /></Icon>;
export const ShipIcon = () => (
  <Icon><path d="M3 13.5h14l-2 3.5H5zM5 13.5V9h10v4.5M10 9V3.5M10 3.5l4 3.5h-4" /><path d="M2.5 18c1.5.8 3 .8 4.5 0s3-.8 4.5 0 3 .8 4.5 0" /></Icon>
);
export const DriveIcon = () => <Icon size={16}><rect x="2.5" y="11" width="15" height="5.5" rx="1.5" /><path d="M4 11l2-6.5h8l2 6.5M13.5 13.8h.1" /></Icon>;
export const LocateIcon = () => <Icon size={16}><circle cx="10" cy="10" r="5" /><circle cx="10" cy="10" r="1.5" /><path d="M10 2v3M10 15v3M2 10h3M15 10h3" /></Icon>;
export const CopyIcon = () => <Icon size={16}><rect x="6.5" y="6.5" width="10" height="10" rx="1.5" /><path d="M13.5 6.5v-2A1.5 1.5 0 0 0 12 3H5a1.5 1.5 0 0 0-1.5 1.5V12A1.5 1.5 0 0 0 5 13.5h1.5" /></Icon>;

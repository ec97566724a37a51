// Flow-meter size codes: 0..26 name a nominal diameter and a maximum flow, three codes per DN.
#pragma once

namespace teplix {

inline constexpr int kMaxSizeCode = 26;

// Nominal diameter in mm; 0 for codes above 26.
int DnFromCode(int code);
// Gmax in m3/h; 0 for codes outside 0..26 (the meter defines no flow for them).
double GmaxFromCode(int code);
// The Gmax decade 0..4 that scales the integrators of channels 1 and 2; 0 above 26.
int SizeClass(int code);

}  // namespace teplix

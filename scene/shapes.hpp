/*
 * Texts that one pen traces from wherever the caller has put it: none sets a colour, lifts the pen
 * or fills, so solid sprites are built up row by row and painting a closed outline is left to the
 * caller.
 */
#pragma once
// The fifteen shape texts of the game's sprites, in the draw-string notation. They hold
// only relative moves and lines, so one text serves every place and every colour.
namespace zym::shapes {

inline constexpr const char* kAlienTopFrame1 =
    "R6 F1 L8 G1 R2 D2 R2 U2 R2 D2 R2 U2 R2 D1 L2 D1 L2 U1 L2 D1 L2 U1 L2 D1 R4 G4 E4 R2 F4 H4 R4";
// Differs from the first frame only in the legs, after the last D1, and ends on the same point.
inline constexpr const char* kAlienTopFrame2 =
    "R6 F1 L8 G1 R2 D2 R2 U2 R2 D2 R2 U2 R2 D1 L2 D1 L2 U1 L2 D1 L2 U1 L2 D1 R4 G2 F2 H2 E2 R2 F2 G2 E2 H2 R4";
inline constexpr const char* kAlienMidFrame1 =
    "R4 F1 L6 G1 L2 D2 U2 R3 D1 R2 U1 R2 D1 R2 U1 R3 D2 U2 L3 D1 L6 D1 R6 L6 R2 G2 F2 H2 E2 R2 F2 G2 E2 H2 R2";
inline constexpr const char* kAlienMidFrame2 =
    "R4 F1 L6 G1 L2 U2 D2 R3 D1 R2 U1 R2 D1 R2 U1 R3 U2 D2 L3 D1 L6 D1 R6 L6 R2 G4 E4 R2 F4 H4 R2";
inline constexpr const char* kAlienLowFrame1 =
    "R6 F1 L8 G1 R2 D2 R2 U2 R2 D2 R2 U2 R2 D1 L2 D1 L2 U1 L2 D1 L2 U1 L2 F1 R8 G1 L2 U1 L2 D1 L2 F1 R4 F2 H2 L4 G2 E2";
inline constexpr const char* kAlienLowFrame2 =
    "R6 F1 L8 G1 R2 D2 R2 U2 R2 D2 R2 U2 R2 D1 L2 D1 L2 U1 L2 D1 L2 U1 L2 F1 R8 G1 L6 F1 R4 F1 G1 E1 H1 L4 G1 F1 H1 E1";
inline constexpr const char* kMystery =
    "R14 D1 R3 L20 G1 R22 F1 L24 D1 R7 D1 R3 U1 R4 D1 R3 U1 R7 D1 L24 F1 R22 G1 L4 U1 L5 D1 L2 U1 L5 D1 L4";
// Relative to the start, the body spans x -6 to 7 and the pen ends 8 rows down at the right.
inline constexpr const char* kCannon = "R1 D1 L1 G1 R3 F1 L5 D1 L3 R11 F1 L13 D1 R13 D1 L13 D1 R13";
inline constexpr const char* kShot = "R1 D1 L1 F1 G1 F1 G1";
inline constexpr const char* kBomb = "F1 G1 F1 G1 F1";
inline constexpr const char* kBlast =
    "G1 F2 R3 H1 L1 U1 E1 G1 F2 E2 G2 D1 R2 E1 F1 H1 G1 L2 D1 F2 H2 L1 D2 G1 E1 H1 U1 L1 G2 E2 U1 R3 L5 G1 H1 F1 E1";
// Closes on its start, so a caller can step inside and fill. The moves span x -4 to 46 and y 0 to
// 30.
inline constexpr const char* kBunker = "R42 F4 D26 L10 U5 L30 D5 L10 U26 E4";
inline constexpr const char* kEmblemOutline =
    "R120 F40 D40 L60 U20 R20 U20 L40 D20 R20 D20 L20 F80 L5 H80 L30 G80 L5 E80 L20 U20 R20 U20 L40 D20 R20 D20 "
    "L60 U40 E40";
inline constexpr const char* kEmblemHighlight = "F40 D40 L80 F80 L5 H80 L30 G80 L5";
inline constexpr const char* kEmblemShadow = "E80 L80 U40 E40 R120";

}  // namespace zym::shapes

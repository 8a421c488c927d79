#pragma once
// Where the things of the playfield and the panel stand, named once for the routines that
// move or rewrite them and the scene that first draws them. Rows, columns and cells count
// from 1, as the game's grids do (index 0 is never used).
namespace zym {

// The formation: 5 rows of 11 aliens. Column c stands at march_x + kColumnPitch x (c - 1)
// and row r at formation_y + kRowPitch x (r - 1); at each edge the formation steps down one
// row pitch, and it may go one row pitch lower before it lands for each bottom row emptied.
inline constexpr int kRows = 5;
inline constexpr int kColumns = 11;
inline constexpr int kColumnPitch = 16;
inline constexpr int kRowPitch = 13;

// The bunkers are 20 cells, each with its own worn top edge; an unworn cell's top is
// kBunkerTop, and a bomb whose y passes it has reached the bunkers.
inline constexpr int kBunkerCells = 20;
inline constexpr int kBunkerTop = 394;

// The cannon moves along one row, where the bombs land; it stands at kCannonStartX when the
// scene is drawn and after each loss.
inline constexpr int kCannonY = 440;
inline constexpr int kCannonStartX = 40;

// The mystery ship waits at kMysteryRestX between its crossings.
inline constexpr int kMysteryRestX = 20;

// The panel's figures, on one text row: the score, and the best score (or the running score
// once it has reached the best). Each starts at its column while it has two digits or
// fewer, and a cell further left for every digit beyond, so that it ends where it did.
inline constexpr int kScoreRow = 27;
inline constexpr int kScoreColumn = 56;
inline constexpr int kBestScoreColumn = 71;

// The reserve cannons' icons in the panel, 1 to 3 from left to right.
inline constexpr int kReserveIconX[4] = {0, 480, 540, 600};
inline constexpr int kReserveIconY = 336;

}  // namespace zym

/*
 * Builds the whole --help text as one string: prose in raw string literals, with limits, defaults
 * and two tables spliced in between. The spliced values come from the constants and lists the
 * program itself uses, so a changed limit or an added look shows up in the help without an edit
 * here. HelpText is the entry point; the helpers in the unnamed namespace each return a finished
 * piece, which it joins from left to right. Nothing here keeps state or looks at the options
 * given. The option names and their descriptions are typed by hand, so they have to be kept in
 * step with the option table in options.cpp.
 */
#include <algorithm>

#include "controllers/modules.h"
#include "render/explain_sheet.h"
#include "formats/expect.h"
#include "formats/export.h"
#include "render/frames.h"
#include "formats/import.h"
#include "formats/looks.h"
#include "render/options.h"
#include "render/script.h"
#include "render/script_source.h"
#include "render/term.h"

namespace lcdsim::render {

// The renderer is built on the formats.
using namespace formats;

namespace {

// The rows under "Looks:", one look a line, with the descriptions starting in one column. The
// window look has a row of its own because it comes from WindowLook, while the loop covers what
// ModuleLooks returns. Each row ends in a newline, so the line break that opens the next literal
// in HelpText makes the blank line before "Composition view:".
std::string LookTable() {
    // Padded by hand to 22 characters: two of indent and twenty for the name, the width the loop
    // below gives to shorter names. If the 20 in the loop changes, the spaces here must change
    // with it, or this row falls out of line with the others.
    std::string table = "  window              " + std::string(WindowLook().description) + "\n";
    // The looks are listed in the order of ModuleLooks, neither sorted nor filtered. An empty list
    // would leave the window row alone.
    for (const Look& look : ModuleLooks()) {
        std::string name(look.name);
        // Pads with spaces to 20 characters, or to one more than the name has when that is
        // greater, so a long name is not cut and at least one space parts it from its description.
        // A name of 16 characters, such as oled-yellow-blue, gets 4 spaces; one of 23 grows to 24
        // and pushes its description to the right. The type is given to std::max because the
        // literal 20 is an int and size() is not, so it could not be deduced.
        name.resize(std::max<std::size_t>(name.size() + 1, 20), ' ');
        // The indent of two is the one typed into the window row. Nothing here wraps a
        // description, so one that held a line break would go on at the left margin.
        table += "  " + name + std::string(look.description) + "\n";
    }
    return table;
}

// Turns a number into a string that can be joined to literals with +; an integer added to a bare
// literal would move its pointer instead of appending digits. The 64-bit parameter is there for
// LargestPngSide, whose product is formed in 64 bits and would otherwise be narrowed on its way
// here.
std::string Number(std::int64_t n) { return std::to_string(n); }

// The rows that name the modules in the --bus section, one for each entry of Modules() and in its
// order. A two-chip module of 128 by 64 gives its name, padding, its controller and then ",
// 128x64, 2 chips". Each row ends in a newline, so the literal after ModuleTable() in HelpText
// starts straight with the indent of its next line; a line break there would show as a blank line.
std::string ModuleTable() {
    std::string table;
    for (const lcdsim::controllers::ModuleInfo& m : lcdsim::controllers::Modules()) {
        std::string name(m.name);
        // The same padding as in LookTable with a column of 18: a name of 7 characters gets 11
        // spaces, and one of 18 grows to 19 so that a space still follows it.
        name.resize(std::max<std::size_t>(name.size() + 1, 18), ' ');
        // The indent is 24 spaces, two more than the option descriptions have, which sets the
        // modules off as a list inside the text of --bus. The chip count is left out for a single
        // chip. The parentheses round the conditional are needed: ?: binds more loosely than +, so
        // without them everything to its left would become part of the condition.
        table += "                        " + name + m.controller + ", " + std::to_string(m.width) + "x" +
                 std::to_string(m.height) + (m.chips > 1 ? ", " + std::to_string(m.chips) + " chips" : "") + "\n";
    }
    return table;
}

// The PNG side of the largest matrix at the largest pitch.
std::string LargestPngSide(std::int32_t cells) { return Number(std::int64_t{cells} * kMaxPitch + 1); }

}  // namespace

// Returns the text instead of printing it, which leaves the stream to the caller: main writes it
// to standard output and makes a failed write the exit status. The body is one long sum. Where a
// value belongs, the raw literal is closed, the value is added and a new literal is opened, so the
// "(at most " before kMaxFrames and the ");" after it give "(at most 999);". Numbers go through
// Number or std::to_string, both of which yield strings.
std::string HelpText() {
    // A raw literal keeps every character, so the prose stands at the left margin whatever the
    // indent of the code, its line breaks are printed as they are, and backslashes such as those
    // in \xHH need no doubling. It ends at the first closing parenthesis directly followed by a
    // double quote; prose with that pair would cut the literal short and need a delimiter. The sum
    // works because Number gives the first + a std::string, and each later + then has one on its
    // left.
    return R"(Usage: lcdsim-render [OPTION]... [SCRIPT]
Draw on the LCD Simulator's panel from a script and write what it shows.

The panel starts with its construction geometry: )" +
           Number(kDefaultCols) + " columns, " + Number(kDefaultRows) + R"( rows,
pitch )" + Number(kDefaultDotSize) + R"(, every cell dark, unless --import starts it from a frame.
SCRIPT is a file of commands, one a line; without SCRIPT, or when it is -,
commands come from standard input (with --import and no SCRIPT, there is no
script: the frame alone is the panel). '#' to the end of a line is a
comment; blank lines are ignored.

Commands (X, Y, X1, Y1, X2, Y2 and R are any 32-bit integers; cells
outside the matrix are dropped):
  matrix W H P        what the dialog's Apply does: a new all-dark matrix of
                      W columns (0-)" +
           Number(kMaxMatrixWidth) + "), H rows (0-" + Number(kMaxMatrixHeight) + ") at pitch P (" +
           Number(kMinPitch) + "-" + Number(kMaxPitch) + R"()
  clear               darken every cell
  dot X Y             light cell (X, Y): column X, row Y
  undot X Y           darken cell (X, Y)
  toggle X Y          invert cell (X, Y)
  line X1 Y1 X2 Y2    light the line from (X1, Y1) up to, not including, (X2, Y2)
  circle X Y R        light the circle of radius R around (X, Y)
  text X Y "STRING"   draw STRING with its top-left cell at (X, Y); STRING is
                      UTF-8 and is converted to CP949, as the dialog converts
                      its text field (a character with no CP949 code draws as
                      a blank box; but see Text path); \xHH puts the raw
                      byte HH, \\ a backslash and \" a quote; a \x00 byte
                      ends the text
  explain "STRING"    print how each character of STRING is drawn (see
                      Composition view); the panel is left as it is
  demo                the start-up demonstration: back to the construction
                      geometry, all dark, then the two text lines, the circle
                      and the line the dialog draws when it opens
  frame               snapshot the panel: a script with frame commands makes
                      every output once a frame, each FILE numbered, shot.png
                      giving shot-001.png, shot-002.png, ... (at most )" +
           std::to_string(kMaxFrames) + R"();
                      what is drawn after the last frame is in none; --term
                      prints the frames one after another, and no other
                      output may then go to standard output. A script
                      without frame commands makes its outputs of the
                      finished panel, under the names given
Malformed UTF-8 in a string is a script error (SCRIPT:LINE: expected UTF-8
text ...), whichever text path is chosen.

Text path:
      --unicode       text and explain compose all 11,172 modern Hangul
                      syllables and the 51 compatibility jamo straight from
                      Unicode, through the same jamo bank and DrawHangulChar;
                      \xHH bytes are then UTF-8 bytes, and a malformed
                      sequence or a character that is neither ASCII nor
                      Hangul draws an empty box. Without it text goes the
                      dialog's way, CP949 and KS X 1001 only: a syllable
                      outside KS X 1001, such as 똠 or 햏, draws an empty box.

Outputs (any number, each FILE at most once; - is standard output):
  --cells FILE        one line per row: '#' lit, '.' dark
  --pbm FILE          a raw PBM (P4), one pixel per cell, lit cells black
  --png FILE          the panel exactly as its window paints it, columns*pitch+1
                      by rows*pitch+1 pixels (1 by 1 for an empty matrix), in
                      the --look given, enlarged --scale times; the largest
                      matrix, )" +
           Number(kMaxMatrixWidth) + " by " + Number(kMaxMatrixHeight) + " at pitch " + Number(kMaxPitch) +
           ", gives " + LargestPngSide(kMaxMatrixWidth) + " by " + LargestPngSide(kMaxMatrixHeight) + R"(
                      pixels and takes about 1 GB of memory to paint
  --export FORMAT FILE
                      the cells as a display controller or an image file
                      wants them; lit cells are set bits, padding bits dark:
        pages         raw bytes, SSD1306/ST7565/KS0108 page layout: 8 rows a
                      byte, bit 0 the top row of the page, one byte per
                      column from the left, page after page from the top;
                      the last page padded with dark rows:
                      ceil(rows/8) * columns bytes
        ks0108        raw bytes, the pages layout cut into ceil(columns/64)
                      64-column halves, one per KS0108 controller, all in
                      one file, left half first; each half is a whole
                      controller RAM of ceil(rows/8) * 64 bytes, its columns
                      past the matrix dark
        rows          raw bytes, row after row, 8 cells a byte, most
                      significant bit leftmost, each row padded to whole
                      bytes (ST7920, memory LCDs): ceil(columns/8) * rows
        xbm           an X11 bitmap (C text, least significant bit leftmost)
        pbm           a raw PBM, the same as --pbm
        c             a C header: one static const uint8_t array NAME in the
                      pages layout (the panel's one bit plane), with width,
                      height and layout in its opening comment
        png           one pixel a cell, lit cells black on white: the
                      golden frame --import png and --expect read back
  --name NAME         the array (c) or prefix (xbm) name, a C identifier that
                      is no keyword and not reserved; default )" +
           std::string(kDefaultExportName) + R"(
  --explain-png FILE  the composition sheet (see below) as a PNG
  --look NAME         the colours of --png, --explain-png and --term, one of
                      the Looks below (default window)
  --scale N           each pixel of --png, --explain-png and --diff-png
                      becomes N by N pixels, N from 1 to )" +
           std::to_string(kMaxScale) + R"( (default 1)
  --term              print the panel on standard output in Unicode half
                      blocks, two cell rows a line: ▀ the upper cell lit,
                      ▄ the lower, █ both, a space neither; in the --look's
                      colours when standard output is a terminal
  --term-width N      the characters a line may have, 1 to )" +
           std::to_string(kMaxTermWidth) + R"( (default: the
                      terminal's width, or )" +
           std::to_string(kDefaultTermWidth) + R"(); a wider matrix is scaled
                      down by the smallest whole factor that fits, each
                      character then showing a square of cells, lit when
                      any of them is
  -h, --help          show this help and exit
      --version       show the version and exit

Frames in and compared:
  --import FORMAT FILE
                      start the panel from the frame in FILE (- is standard
                      input) instead of a dark matrix, before the script
                      runs: the frame's columns and rows, at pitch 2. FORMAT
                      is what --export writes, pages, ks0108, rows, xbm, pbm
                      or c, or png: one pixel a cell, lit when darker than
                      half grey (luma below 128, with its alpha over white,
                      at any bit depth); pbm reads raw (P4) and plain (P1)
                      PBM; xbm reads X11's and X10's bitmaps as X11 does (the
                      first of several); c reads the first byte array of C
                      source (const, static, PROGMEM, sized or not) as pages
  --size WxH          the size of a pages, ks0108 or rows frame, whose bytes
                      carry none, and of a c array without the header
                      --export c writes (xbm, pbm and png carry their own)
  --expect FILE       compare the finished panel with the frame in FILE,
                      whose extension names its format: .pages, .ks0108,
                      .rows, .xbm, .pbm, .h (c) or .png, in any case;
                      a raw layout is read at the panel's size. Equal cells
                      exit 0; differing cells exit 1, reporting on standard
                      error how many differ, the columns and rows they lie
                      within and the first )" +
           std::to_string(kReportedDifferences) + R"( of them; a frame of another size
                      (another length, for a raw layout) exits 1 with both
                      sizes. Every output is still written. With frame
                      commands FILE is a numbered set, as outputs are: frame
                      N is compared with FILE-NNN, and a file numbered past
                      the last frame is a difference too
  --update            with --expect: write the expected frame (each of a set)
                      when it is missing or differs, in the format its name
                      gives (.png one pixel a cell), say so on standard
                      error and exit 0; LCDSIM_UPDATE=1 in the environment
                      does the same for every run with --expect
  --diff-png FILE     with --expect: the panel in the window's look, dimmed,
                      each cell that should be lit but is dark in red, each
                      cell lit that should be dark in blue, over the columns
                      and rows of both frames, enlarged --scale times;
                      written whether they differ or not (for a raw layout
                      of another length, whose cells are unknown, with
                      nothing marked)

Firmware text:
  --firmware DIR      write DIR/lcdsim_text.h and DIR/lcdsim_text.c, both or
                      neither, and nothing else: freestanding C99 that draws
                      UTF-8 text into a frame buffer (the pages, ks0108 or
                      rows layout) exactly as the panel draws it with
                      --unicode, made from the same fonts and jamo bank; no
                      script is read. DIR must exist
  --firmware-cp949    with --firmware: add lcdsim_fw_text_cp949 for CP949
                      strings (and the KS X 1001 table it needs)

The display module (--bus), instead of a script:
  --bus MODULE FILE   replay the bus log FILE (- is standard input) on the
                      module's controller from power-on; the panel is the
                      module's glass, lit as the controller lights it, and
                      every output works as for a script. MODULE is one of:
)" + ModuleTable() + R"(                      A bus log has one transaction a line: "c" (command,
                      D/C or RS low) or "d" (data), a chip number at once on
                      multi-chip modules (c1, d2: KS0108 CS1, CS2, ... left to
                      right; without one every chip), a space, and the bytes
                      as two-digit hex separated by blanks; command
                      parameters are sent as commands. "reset" alone is the
                      reset pulse, "frame" snapshots the glass as a script's
                      frame does, '#' begins a comment. Bytes the chip does
                      not take as commands are ignored as the chip ignores
                      them and summed up on standard error in one line.
  --bus-strict        ignored bytes fail the run (exit 1, no output written)
  --bus-explain       print each transaction decoded on standard output, one
                      command a line with its meaning and the state it
                      leaves: 81 CF  contrast 207
  --bus-seed N        the RAM at power-on holds a pattern from N (0 to
                      4294967295) instead of zeros, as RAM a driver never
                      clears shows on a real module

Looks:
)" + LookTable() + R"(
Composition view:
      --explain       explain the string of every text command as well as
                      those of explain commands
  The explanation goes to standard output, ahead of any output sent there:
  for each string a line SCRIPT:LINE: COMMAND (PATH), then one line per
  character with its bytes, its code point, its KS code (or CP949 extension
  code), its Johab code, the initial, vowel and final with their indices and
  the sets chosen, the glyphs of the jamo bank ORed (INITIAL|VOWEL|FINAL),
  and whether KS X 1001 has it. --explain-png draws each distinct character
  explained (at most )" +
           std::to_string(kMaxSheetChars) + R"(), one row each: its three component glyphs
  and the result, in frames, at pitch )" +
           std::to_string(kSheetPitch) + R"(.

Examples:
  lcdsim-render --look oled-yellow-blue --scale 2 --png shot.png demo.lcd
  lcdsim-render --export c logo.h --name logo logo.lcd
  lcdsim-render --export ks0108 - logo.lcd | xxd
  echo 'explain "똠각"' | lcdsim-render --explain-png sheet.png
  echo 'text 0 0 "햏"' | lcdsim-render --unicode --png hang.png
  lcdsim-render --firmware firmware/src
  lcdsim-render --term menu.lcd
  lcdsim-render --import pages --size 128x64 fb.bin --png fb.png
  lcdsim-render --expect golden/menu.pbm --diff-png menu-diff.png menu.lcd

Outputs: every FILE is checked before the script runs (its directory exists
and is writable, it is no directory, not the script, and no two outputs name
the same file). Each file is written under a temporary name in its directory
and renamed over its name once every output has been made, all or none, so a
failed or interrupted run leaves no output behind and changes no file. A
replaced file keeps its mode; a symbolic link is followed; a device, a FIFO,
a socket and /dev/stdout are written in place (a FIFO with no reader blocks
until one opens it, as the shell's > does). A FILE that begins with '-'
is refused as a probable slip; write ./-x for a file named -x. Without any
output the script is only checked, and a note on standard error says so.

Limits: lines of at most )" +
           std::to_string(kMaxLineBytes) + " bytes, at most " + std::to_string(kMaxCommands) +
           " commands, a script of at most " +
           std::to_string(kMaxScriptBytes) + R"( bytes.

Exit status: 0 on success; 1 when an output cannot be made or written,
reported as
  lcdsim-render: FILE: ...
or when the panel differs from an --expect frame, reported as
  lcdsim-render: FILE: N cells differ ...
and 2 for a usage error (outputs that name an input or one another, however
spelled, among them), a bad script or a frame that cannot be read,
reported as
  lcdsim-render: SCRIPT:LINE: expected ...
with <stdin> as the name of standard input.
)";
}

}  // namespace render

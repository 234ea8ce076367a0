/*
 * Builds the whole help page as one string: two long raw literals with the script limits spliced
 * in between. Nothing is printed here; the caller gets the text and decides where it goes.
 */
#include "options.h"
#include "script.h"
#include "script_source.h"

namespace render {

// The three kMax limits are turned into decimal text on each call, so the page follows those
// constants. The other numbers, such as the matrix ranges and the starting geometry, are typed
// into the text and need editing by hand when the behaviour changes. The largest PNG size comes
// from columns*pitch+1 by rows*pitch+1: 1280*10+1 = 12801 and 1024*10+1 = 10241.
std::string HelpText() {
    // The text starts right after the opening parenthesis so that no blank line comes before the
    // usage line. Backslashes and quotes stand as typed in a raw literal, so \xHH reaches the
    // reader unchanged. A closing parenthesis directly followed by a double quote would end the
    // literal early, so the text must not contain that pair.
    return R"(Usage: lcdsim-render [OPTION]... [SCRIPT]
Draw on the LCD Simulator's panel from a script and write what it shows.

The panel starts with its construction geometry: 256 columns, 128 rows,
pitch 2, every cell dark. SCRIPT is a file of commands, one a line; without
SCRIPT, or when it is -, commands come from standard input. '#' to the end
of a line is a comment; blank lines are ignored.

Commands (X, Y, X1, Y1, X2, Y2 and R are any 32-bit integers; cells
outside the matrix are dropped):
  matrix W H P        what the dialog's Apply does: a new all-dark matrix of
                      W columns (0-1280), H rows (0-1024) at pitch P (1-10)
  clear               darken every cell
  dot X Y             light cell (X, Y): column X, row Y
  undot X Y           darken cell (X, Y)
  toggle X Y          invert cell (X, Y)
  line X1 Y1 X2 Y2    light the line from (X1, Y1) up to, not including, (X2, Y2)
  circle X Y R        light the circle of radius R around (X, Y)
  text X Y "STRING"   draw STRING with its top-left cell at (X, Y); STRING is
                      UTF-8 and is converted to CP949, as the dialog converts
                      its text field (a character with no CP949 code draws as
                      a blank box); \xHH puts the raw byte HH, \\ a backslash
                      and \" a quote; a \x00 byte ends the text
  demo                the start-up demonstration: back to the construction
                      geometry, all dark, then the two text lines, the circle
                      and the line the dialog draws when it opens

Outputs (any number, each FILE at most once; - is standard output):
  --cells FILE        one line per row: '#' lit, '.' dark
  --pbm FILE          a raw PBM (P4), one pixel per cell, lit cells black
  --png FILE          the panel exactly as its window paints it, columns*pitch+1
                      by rows*pitch+1 pixels (1 by 1 for an empty matrix); the
                      largest matrix, 1280 by 1024 at pitch 10, gives 12801 by
                      10241 pixels and takes about 1 GB of memory to paint
  -h, --help          show this help and exit
      --version       show the version and exit

Every output is made before any is written, and each file is written under a
temporary name in its directory and then renamed, so a failed run leaves no
output file behind, whole or partial.

Limits: lines of at most )" +
           std::to_string(kMaxLineBytes) + " bytes, at most " + std::to_string(kMaxCommands) +
           " commands, a script of at most " +
           std::to_string(kMaxScriptBytes) + R"( bytes.

Exit status: 0 on success; 1 when an output cannot be made or written; 2 for
a usage error or a bad script, reported as
  lcdsim-render: SCRIPT:LINE: expected ...
with <stdin> as the name of standard input.
)";
}

}  // namespace render

/*
 * Holds the usage text of the GNU-style command line as one constant string: the two call forms,
 * the options, how lists are read and a line's type is found, and the exit status.
 */
#include "sums/sums_run.h"

namespace quandrel::sums {

// The adjacent literals join into one string with nothing between them, so each carries its own
// line break; without it two lines would run together. The text opens with a line break, which
// leaves a blank line after any text that ends with one. A const at namespace scope is private to
// its file by default; the extern declaration in the included header is what lets other files link
// to it. The string lives as long as the program and must not be freed.
const char* const kSumsUsage =
    "\n"
    "GNU-style command line, chosen when the first argument is one of its options:\n"
    "  quandrel -a TYPE[,TYPE...] [--tag] [-b] [-r] [-z] [FILE|FOLDER|-]...\n"
    "  quandrel -c [-a TYPE] [--quiet|--status|-w] [--strict] [--ignore-missing] [LIST|-]...\n"
    "\n"
    "  -a, --algorithm=TYPE  checksum types by short or display name (sha256, md5, crc32, ...);\n"
    "                        with several, one line per file and type; md5, sha1, rmd160, tiger\n"
    "                        are the published algorithms, as md5sum, sha1sum and rhash compute them\n"
    "      --tag             write 'TYPE (NAME) = HEX' lines instead of 'HEX  NAME'\n"
    "  -b, --binary          mark lines with '*' (binary mode); -t, --text: with ' ' (the default)\n"
    "  -r, --recursive       hash the files below each FOLDER, in sorted order\n"
    "  -z, --zero            end each line with NUL, not newline, and do not escape names\n"
    "  -c, --check           read sums lists and check the files they name\n"
    "      --ignore-missing  do not fail or report for missing files\n"
    "      --quiet           do not print OK for each verified file\n"
    "      --status          print nothing; the exit status tells\n"
    "      --strict          exit 1 for improperly formatted lines\n"
    "  -w, --warn            warn about improperly formatted lines\n"
    "\n"
    "Files are hashed on all cores; lines come out in the order of the arguments and lists. Names\n"
    "holding a backslash, line feed or carriage return are written escaped, the line starting\n"
    "with a backslash. Lists may be GNU ('HEX  NAME', 'HEX *NAME'), BSD ('TYPE (NAME) = HEX'),\n"
    "SFV ('NAME CRC32', ';' comments) or b3sum/xxhsum output, with LF or CR LF line ends; names\n"
    "are relative to the list's folder. A line's type comes from its tag, else from the list's\n"
    "name (.md5, .sha256, SHA512SUMS, .sfv, ...), else from -a, else from the checksum itself:\n"
    "the first type in list order whose checksum matches. Only regular files named in a list are\n"
    "read. CRC-32 is written here most significant byte first, as other tools write it.\n"
    "Exit status: 0 when every file was read (and, with -c, verified); 1 otherwise.\n";

}  // namespace quandrel::sums

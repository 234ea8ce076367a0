#include "fwtext/firmware_kit.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "file_io/safe_file.h"
#include "lcd_util/fonts.h"
#include "lcd_util/hangul.h"
#include "lcd_util/johab.h"
#include "lcd_util/unicode_hangul.h"

namespace lcdsim::fwtext {

extern const char kHeaderTemplate[];
extern const char kSourceTemplate[];
extern const char kCp949Template[];

namespace {

using Bytes = std::vector<std::uint8_t>;

// The bank's sets in the kit's numbering: the initial sets, then the vowel
// sets, then the final sets.
constexpr int kSetCount = kInitialSets + kVowelSets + kFinalSets;
constexpr int kFirstVowelSet = kInitialSets;
constexpr int kFirstFinalSet = kInitialSets + kVowelSets;
constexpr int kVowels = 21;
constexpr int kFinals = 28;  // with "none" at 0
constexpr int kCompatJamo = static_cast<int>(kLastCompatJamoPoint - kFirstCompatJamoPoint + 1);
static_assert(kCompatJamo == kCompatJamoCount);

void Require(bool holds, const std::string& assumption) {
    if (!holds) throw std::logic_error("the firmware text kit cannot be made: " + assumption);
}

int FirstGlyphOf(int set) {
    if (set < kFirstVowelSet) return set * kInitialsPerSet;
    if (set < kFirstFinalSet) return kFirstVowelGlyph + (set - kFirstVowelSet) * kVowelsPerSet;
    return kFirstFinalGlyph + (set - kFirstFinalSet) * kFinalsPerSet;
}

int GlyphsIn(int set) {
    if (set < kFirstVowelSet) return kInitialsPerSet;
    return set < kFirstFinalSet ? kVowelsPerSet : kFinalsPerSet;
}

const std::uint8_t* JamoGlyph(int number) { return g_hangulFont + number * kJamoGlyphBytes; }

// What a set keeps: the columns any of its glyphs lights, and the bands.
struct SetStrip {
    int firstColumn = 0;
    int columns = 1;
    bool upper = false, lower = false;
    std::size_t offset = 0;  // into the jamo table
};

SetStrip MeasureSet(int set) {
    const int first = FirstGlyphOf(set);
    for (int b = 0; b < kJamoGlyphBytes; ++b)
        Require(JamoGlyph(first)[b] == 0, "glyph " + std::to_string(first) + ", a set's first glyph, is not blank");
    int lo = kJamoGlyphWidth, hi = -1;
    SetStrip strip;
    for (int i = 1; i < GlyphsIn(set); ++i) {
        const std::uint8_t* g = JamoGlyph(first + i);
        for (int c = 0; c < kJamoGlyphWidth; ++c) {
            const bool up = g[c] != 0, down = g[kJamoGlyphWidth + c] != 0;
            strip.upper |= up;
            strip.lower |= down;
            if (up || down) lo = std::min(lo, c), hi = std::max(hi, c);
        }
    }
    if (hi >= 0) strip.firstColumn = lo, strip.columns = hi - lo + 1;
    return strip;
}

// Jamo indices packed as the kit reads them: initial | vowel << 5 | final << 10.
struct Jamo {
    int cho, jung, jong;
};

Jamo IndicesOf(std::uint16_t johab) {
    const int initialField = InitialField(johab);
    return {initialField < kChoIndexCount ? g_choIndex[initialField] : 0, g_jungIndex[VowelField(johab)],
            g_jongIndex[FinalField(johab)]};
}

void AppendPacked(Bytes& out, Jamo j) {
    const unsigned v = static_cast<unsigned>(j.cho) | static_cast<unsigned>(j.jung) << 5 |
                       static_cast<unsigned>(j.jong) << 10;
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

std::string Hex(unsigned v) {
    static const char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[(v >> 4) & 15] + digits[v & 15];
}

// `static const uint8_t name[] LCDSIM_FW_ROM = {...};`, 16 bytes a line;
// `notes` puts a comment line before the byte at its index.
std::string Table(const std::string& comment, const std::string& name, const Bytes& bytes,
                  const std::vector<std::pair<std::size_t, std::string>>& notes = {}) {
    std::string out = "/* " + comment + " */\nstatic const uint8_t " + name + "[" + std::to_string(bytes.size()) +
                      "] LCDSIM_FW_ROM = {";
    std::size_t note = 0, onLine = 16;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (note < notes.size() && notes[note].first == i) {
            out += "\n    /* " + notes[note++].second + " */";
            onLine = 16;
        }
        if (onLine == 16) {
            out += "\n   ";
            onLine = 0;
        }
        out += " " + Hex(bytes[i]) + ",";
        ++onLine;
    }
    return out + "\n};\n\n";
}

std::string CodePoint(char32_t cp) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
    return text;
}

std::string Define(const std::string& name, long value) {
    return "#define " + name + " " + std::to_string(value) + "u\n";
}

void Replace(std::string& text, const std::string& marker, const std::string& with) {
    const std::size_t at = text.find(marker);
    Require(at != std::string::npos, "the template lacks " + marker);
    text.replace(at, marker.size(), with);
}

std::string Banner(const std::string& file, const KitOptions& options, std::size_t tableBytes) {
    return "/* " + file +
           ": Korean and ASCII text for firmware, drawn as LCD Simulator draws it.\n"
           " *\n"
           " * Generated by `lcdsim-render --firmware" +
           (options.cp949 ? " --firmware-cp949" : "") + "` of LCD Simulator " + LCDSIM_VERSION +
           "\n"
           " * from the simulator's 8x16 ASCII font, its 8x4x4 jamo bank and its\n"
           " * composition tables (" +
           std::to_string(tableBytes) +
           " bytes of tables). Do not edit; generate it again.\n"
           " *\n"
           " * LCD Simulator is MIT-licensed. This generated file may be used, copied,\n"
           " * changed and distributed in any firmware, free of charge and without\n"
           " * conditions.\n"
           " */";
}

std::string Cp949Declaration() {
    return R"(
/* Present: this kit was made with --firmware-cp949. */
#define LCDSIM_FW_CP949 1

/* Draws zero-terminated CP949 (EUC-KR) text as lcdsim_fw_text draws UTF-8,
 * the frame ending exactly as after lcdsim_text(panel, x, y, cp949): an
 * ASCII byte is its glyph, a lead byte (0x80-0xFF) and the byte after it,
 * whatever it is, one 16-column character: the 2,350 KS X 1001 syllables
 * and 51 compatibility jamo composed, any other pair an empty box. A lead
 * byte right before the terminator ends the walk and draws nothing. Returns
 * as lcdsim_fw_text; every byte string is well-formed CP949 here. */
int lcdsim_fw_text_cp949(unsigned char *frame, int width, int height, int layout, int x, int y, const char *cp949);
)";
}

}  // namespace

Kit MakeKit(const KitOptions& options) {
    std::string tables;
    std::size_t tableBytes = 0;
    auto add = [&](const std::string& comment, const std::string& name, const Bytes& bytes,
                   const std::vector<std::pair<std::size_t, std::string>>& notes = {}) {
        tables += Table(comment, name, bytes, notes);
        tableBytes += bytes.size();
    };

    tables += "/* The composition's constants. */\n";
    tables += Define("LCDSIM_FW_TALL_A", kChoGiyeok) + Define("LCDSIM_FW_TALL_B", kChoKhieukh);
    tables += Define("LCDSIM_FW_FIRST_VOWEL_SET", kFirstVowelSet) + Define("LCDSIM_FW_FIRST_FINAL_SET", kFirstFinalSet);
    tables += Define("LCDSIM_FW_VOWELS", kVowels) + Define("LCDSIM_FW_FINALS", kFinals) + "\n";

    add("The 8x16 ASCII font, 16 bytes a glyph in code order.", "lcdsim_fw_ascii",
        Bytes(g_asciiFont, g_asciiFont + sizeof g_asciiFont));

    // The jamo bank, set by set, without each set's blank first glyph and
    // with only the columns and bands the set lights.
    Bytes jamo, sets;
    std::vector<std::pair<std::size_t, std::string>> notes;
    for (int set = 0; set < kSetCount; ++set) {
        SetStrip strip = MeasureSet(set);
        strip.offset = jamo.size();
        Require(strip.offset <= 0xFFFF, "the jamo table outgrows 16-bit offsets");
        const std::string kind = set < kFirstVowelSet   ? "initial set " + std::to_string(set)
                                 : set < kFirstFinalSet ? "vowel set " + std::to_string(set - kFirstVowelSet)
                                                        : "final set " + std::to_string(set - kFirstFinalSet);
        notes.emplace_back(jamo.size(), kind + ": columns " + std::to_string(strip.firstColumn) + "-" +
                                            std::to_string(strip.firstColumn + strip.columns - 1) +
                                            (strip.upper && strip.lower ? ", both bands"
                                             : strip.upper              ? ", upper band"
                                             : strip.lower              ? ", lower band"
                                                                        : ", nothing lit"));
        for (int i = 1; i < GlyphsIn(set); ++i) {
            const std::uint8_t* g = JamoGlyph(FirstGlyphOf(set) + i);
            for (int band = 0; band < 2; ++band) {
                if (!(band == 0 ? strip.upper : strip.lower)) continue;
                for (int c = 0; c < strip.columns; ++c)
                    jamo.push_back(g[band * kJamoGlyphWidth + strip.firstColumn + c]);
            }
        }
        sets.push_back(static_cast<std::uint8_t>(strip.offset & 0xFF));
        sets.push_back(static_cast<std::uint8_t>(strip.offset >> 8));
        sets.push_back(static_cast<std::uint8_t>(strip.firstColumn << 4 | (strip.columns - 1)));
        const int stride = strip.columns * ((strip.upper ? 1 : 0) + (strip.lower ? 1 : 0));
        sets.push_back(static_cast<std::uint8_t>((strip.upper ? 1 : 0) | (strip.lower ? 2 : 0) | stride << 2));
    }
    add("The jamo bank: each set's glyphs 1.., their kept columns of the upper band, then of the lower.",
        "lcdsim_fw_jamo", jamo, notes);
    add("Each set: offset into lcdsim_fw_jamo (low byte first), first column << 4 | columns - 1, bands (1 upper, "
        "2 lower) | bytes a glyph << 2.",
        "lcdsim_fw_sets", sets);

    Bytes vowelSets;
    for (int v = 0; v < kVowelIndexCount; ++v) {
        Require(g_choSetPlain[v] < 8 && g_choSetFinal[v] < 8 && g_jongSet[v] < 4, "a set number outgrows its bits");
        vowelSets.push_back(static_cast<std::uint8_t>(g_choSetPlain[v] | g_choSetFinal[v] << 3 | g_jongSet[v] << 6));
    }
    add("By vowel index: the initial set without a final | with a final << 3 | the final set << 6.",
        "lcdsim_fw_vowel_sets", vowelSets);

    // The syllable block's arithmetic must name the same jamo as the
    // panel's Johab codes, since the kit computes it instead of looking up.
    for (int s = 0; s < kModernSyllableCount; ++s) {
        const Jamo j = IndicesOf(*UnicodeToJohab(kFirstModernSyllable + static_cast<char32_t>(s)));
        Require(j.cho == s / (kVowels * kFinals) + 1 && j.jung == s / kFinals % kVowels + 1 && j.jong == s % kFinals,
                "syllable " + CodePoint(kFirstModernSyllable + static_cast<char32_t>(s)) + " is not composed from the jamo its code point names");
    }
    Bytes compat;
    for (int i = 0; i < kCompatJamo; ++i)
        AppendPacked(compat, IndicesOf(*UnicodeToJohab(kFirstCompatJamoPoint + static_cast<char32_t>(i))));
    add("U+3131-U+3163, the compatibility jamo alone: initial | vowel << 5 | final << 10, low byte first.",
        "lcdsim_fw_compat", compat);

    std::string cp949Body;
    if (options.cp949) {
        // The KS syllables in KS order are Unicode syllables in Unicode
        // order, so a bit a Unicode syllable and a count every 8 bytes find
        // them: a third of a table of their numbers.
        Bytes bits((kModernSyllableCount + 7) / 8), counts, ksJamo;
        int previous = -1;
        for (int i = 0; i < kHangulSyllableCount; ++i) {
            Require(g_ksHangul[i] == KsCode(kFirstSyllableLead + static_cast<unsigned>(i / kSyllablesPerRow),
                                            kFirstSyllableTrail + static_cast<unsigned>(i % kSyllablesPerRow)),
                    "the KS X 1001 syllables do not fill rows 0xB0-0xC8");
            const Jamo j = IndicesOf(g_johabHangul[i]);
            Require(j.cho > 0 && j.jung > 0, "a KS X 1001 syllable without an initial or a vowel");
            const int u = ((j.cho - 1) * kVowels + (j.jung - 1)) * kFinals + j.jong;
            Require(u > previous && u < kModernSyllableCount, "the KS X 1001 syllables are not in Unicode order");
            previous = u;
            bits[static_cast<std::size_t>(u / 8)] |= static_cast<std::uint8_t>(1u << (u % 8));
        }
        for (std::size_t byte = 0, marked = 0; byte < bits.size(); ++byte) {
            if (byte % 8 == 0) {
                counts.push_back(static_cast<std::uint8_t>(marked & 0xFF));
                counts.push_back(static_cast<std::uint8_t>(marked >> 8));
            }
            for (int b = 0; b < 8; ++b) marked += static_cast<std::size_t>((bits[byte] >> b) & 1);
        }
        tables += Define("LCDSIM_FW_KS_BLOCKS", static_cast<long>(counts.size() / 2));
        add("The Unicode syllables KS X 1001 has, a bit each: bit b of byte k is syllable 8k + b (U+AC00 + 8k + b).",
            "lcdsim_fw_ks_bits", bits);
        add("The syllables marked in lcdsim_fw_ks_bits before byte 8k, low byte first.", "lcdsim_fw_ks_count", counts);
        for (int i = 0; i < kCompatJamo; ++i)
            AppendPacked(ksJamo, IndicesOf(JamoToJohab(static_cast<std::uint16_t>(kFirstCompatJamo + i))));
        if (ksJamo == compat) {
            tables += "#define LCDSIM_FW_KS_JAMO lcdsim_fw_compat /* 0xA4A1-0xA4D3 */\n\n";
        } else {
            add("0xA4A1-0xA4D3, the compatibility jamo in KS X 1001.", "lcdsim_fw_ks_jamo", ksJamo);
            tables += "#define LCDSIM_FW_KS_JAMO lcdsim_fw_ks_jamo\n\n";
        }
        cp949Body = kCp949Template;
    }

    Kit kit;
    kit.header = kHeaderTemplate;
    Replace(kit.header, "@BANNER@", Banner(kHeaderName, options, tableBytes));
    Replace(kit.header, "@VERSION@", LCDSIM_VERSION);
    Replace(kit.header, "@CP949_DECL@", options.cp949 ? Cp949Declaration() : "");
    kit.source = kSourceTemplate;
    Replace(kit.source, "@BANNER@", Banner(kSourceName, options, tableBytes));
    Replace(kit.source, "@TABLES@", tables);
    Replace(kit.source, "@CP949_BODY@", cp949Body);
    return kit;
}

std::optional<std::string> WriteKit(const std::string& dir, const KitOptions& options) {
    struct stat st {};
    if (dir.empty()) return std::string("expected a DIR for the firmware text kit, got an empty name");
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return dir + ": not a directory; the firmware text kit goes into an existing directory";
    const std::string prefix = dir.back() == '/' ? dir : dir + "/";
    const Kit kit = MakeKit(options);
    fileio::OutputSet files;
    const std::size_t header = files.Add(prefix + kHeaderName);
    const std::size_t source = files.Add(prefix + kSourceName);
    if (auto error = files.Prepare()) return error;
    if (auto error = files.Write(header, kit.header)) return error;
    if (auto error = files.Write(source, kit.source)) return error;
    return files.Commit();
}

}  // namespace fwtext

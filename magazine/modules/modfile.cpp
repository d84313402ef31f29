/*
 * Turns note text into pattern cells, writes a finished module as the bytes of a four-channel MOD
 * file and works out how long it plays. Track and Grid parse text and fill cells through PutNote
 * and PutEffect, which refuse to overwrite, so parts that collide raise an error. Serialize checks
 * the whole module before it lays out the header, patterns and sample data. PlaySeconds steps
 * through the same cells tick by tick, following jumps, breaks and tempo changes. Errors are
 * thrown as std::runtime_error.
 */
#include "modfile.h"

#include <algorithm>
#include <stdexcept>

namespace compose {

// Three octaves from C-1 to B-3, one entry a semitone. The order matters: NoteIndex computes
// positions in this table, and a higher note has a smaller period.
const std::array<uint16_t, 36> kPeriods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
    302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};

namespace {

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

// The blanks in kLetters stand for the sharps, so a letter's position is its semitone: C is 0, F
// is 5, B is 11. F#2 gives 5 + 1 + 12 = 18 and period 302. A blank as the letter has to be refused
// separately, since find would match it.
int NoteIndex(std::string_view name) {
    if (name.size() != 3) Fail("bad note name '" + std::string(name) + "'");
    static constexpr std::string_view kLetters = "C D EF G A B";
    const auto letter = kLetters.find(name[0]);
    if (letter == std::string_view::npos || name[0] == ' ') Fail("bad note letter in '" + std::string(name) + "'");
    int semitone = static_cast<int>(letter);
    if (name[1] == '#') {
        ++semitone;
    } else if (name[1] != '-') {
        Fail("bad accidental in '" + std::string(name) + "'");
    }
    const int octave = name[2] - '0';
    const int index = (octave - 1) * 12 + semitone;
    // The index is tested as well as the octave because a sharp can carry over: B#3 would be 36,
    // one past the table.
    if (octave < 1 || octave > 3 || index < 0 || index >= 36) Fail("note out of range: '" + std::string(name) + "'");
    return index;
}

int HexDigit(char c, std::string_view token) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    Fail("bad hex digit in '" + std::string(token) + "'");
}

int Decimal(std::string_view digits, std::string_view token) {
    if (digits.empty()) Fail("missing number in '" + std::string(token) + "'");
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') Fail("bad number in '" + std::string(token) + "'");
        value = value * 10 + (c - '0');
    }
    return value;
}

// A cell has room for one effect. The flag records that it is taken, as command 0 with parameter 0
// could not be told from an empty cell. Messages count channels from 1.
void PutEffect(Cell& cell, uint8_t command, uint8_t param, int row, int channel) {
    if (cell.hasEffect) {
        Fail("two effects in row " + std::to_string(row) + " of channel " + std::to_string(channel + 1));
    }
    cell.command = command;
    cell.param = param;
    cell.hasEffect = true;
}

void PutNote(Cell& cell, int instrument, uint16_t period, int row, int channel) {
    if (cell.period != 0 || cell.sample != 0) {
        Fail("two notes in row " + std::to_string(row) + " of channel " + std::to_string(channel + 1));
    }
    cell.sample = static_cast<uint8_t>(instrument);
    cell.period = period;
}

// Words in the file have their high byte first: 428 is stored as 01 AC.
void Put16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value >> 8);
    out[at + 1] = static_cast<uint8_t>(value);
}

} // namespace

uint16_t PeriodOf(std::string_view name) { return kPeriods[static_cast<size_t>(NoteIndex(name))]; }

Cell& Pattern::at(int row, int channel) {
    if (row < 0 || row >= kRows || channel < 0 || channel >= kChannels) {
        Fail("cell out of range: row " + std::to_string(row) + ", channel " + std::to_string(channel + 1));
    }
    return rows[static_cast<size_t>(row)][static_cast<size_t>(channel)];
}

// Adds an effect to a cell that may already hold a note; it throws if Track or Grid has put an
// effect there.
void Effect(Pattern& pattern, int row, int channel, uint8_t command, uint8_t param) {
    PutEffect(pattern.at(row, channel), command, param, row, channel);
}

// Reads tokens made of a note, an optional @instrument, an optional ~effect and an optional
// length. C-2@5~C20/4 puts period 428 with instrument 5 in the first row and effect C20 in all
// four. Returns the row after the last token, so parts can be chained. When a token fails, the
// cells written before it stay.
int Track(Pattern& pattern, int channel, int instrument, std::string_view text, int start_row) {
    int row = start_row;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\t' || text[i] == '|')) ++i;
        if (i >= text.size()) break;
        size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n' && text[end] != '\t' && text[end] != '|')
            ++end;
        const std::string_view token = text.substr(i, end - i);
        i = end;

        std::string_view rest = token;
        // Length suffix.
        int length = 1;
        bool repeat_effect = false;
        const auto length_at = rest.find_first_of("*/");
        if (length_at != std::string_view::npos) {
            // Both signs give a length in rows; '*' sets the effect only in the first of them, '/'
            // in every one.
            repeat_effect = rest[length_at] == '/';
            length = Decimal(rest.substr(length_at + 1), token);
            rest = rest.substr(0, length_at);
            if (length < 1) Fail("length 0 in '" + std::string(token) + "'");
        }
        bool has_note = false;
        uint16_t period = 0;
        int sample = instrument;
        bool has_effect = false;
        uint8_t command = 0;
        uint8_t param = 0;
        if (rest == ".") {
            // rest row(s)
        } else if (rest == "^") {
            // Command C sets the volume, so a parameter of 0 silences the channel without a new
            // note.
            has_effect = true;
            command = 0xC;
            param = 0;
        } else {
            // A token with only a length, such as *4, leaves nothing here and passes as a rest of
            // four rows.
            if (!rest.empty() && rest[0] != '~') {
                period = PeriodOf(rest.substr(0, 3));
                has_note = true;
                rest = rest.substr(3);
                if (!rest.empty() && rest[0] == '@') {
                    const auto stop = rest.find('~');
                    // Takes the digits between '@' and '~', or up to the end when no effect
                    // follows: in @5~C20 the '~' is at 2, so one character is read.
                    sample = Decimal(rest.substr(1, stop == std::string_view::npos ? std::string_view::npos : stop - 1),
                                     token);
                    if (sample > kSamples) Fail("instrument above 31 in '" + std::string(token) + "'");
                    rest = stop == std::string_view::npos ? std::string_view{} : rest.substr(stop);
                }
            }
            if (!rest.empty()) {
                // What remains must be '~' and three hex digits: the command, then the two halves
                // of the parameter.
                if (rest[0] != '~' || rest.size() != 4) Fail("bad token '" + std::string(token) + "'");
                has_effect = true;
                command = static_cast<uint8_t>(HexDigit(rest[1], token));
                param = static_cast<uint8_t>(HexDigit(rest[2], token) * 16 + HexDigit(rest[3], token));
            }
        }
        // Checked before the token writes anything; a length that ends exactly at row 64 is
        // allowed.
        if (row + length > kRows) Fail("track runs past row 63 at '" + std::string(token) + "'");
        for (int k = 0; k < length; ++k) {
            Cell& cell = pattern.at(row + k, channel);
            if (k == 0 && has_note) PutNote(cell, sample, period, row + k, channel);
            if (has_effect && (k == 0 || repeat_effect)) PutEffect(cell, command, param, row + k, channel);
        }
        row += length;
    }
    return row;
}

// One character is one row, apart from blanks, bars and line breaks, which only space the text. A
// character that is not in the kit leaves its row empty. Two kit entries with the same symbol
// would put two notes in one cell and throw.
int Grid(Pattern& pattern, int channel, std::string_view grid, const std::vector<DrumHit>& kit, int start_row) {
    int row = start_row;
    for (char c : grid) {
        if (c == ' ' || c == '|' || c == '\n') continue;
        for (const DrumHit& hit : kit) {
            if (hit.symbol != c) continue;
            Cell& cell = pattern.at(row, channel);
            PutNote(cell, hit.instrument, hit.period, row, channel);
            // A negative effect means none. Otherwise the command sits above the low byte: 0xC20
            // is command C with parameter 0x20.
            if (hit.effect >= 0) {
                PutEffect(cell, static_cast<uint8_t>(hit.effect >> 8), static_cast<uint8_t>(hit.effect), row, channel);
            }
        }
        ++row;
        if (row > kRows) Fail("drum line runs past row 63");
    }
    return row;
}

std::vector<uint8_t> Module::Serialize() const {
    if (orders.empty() || orders.size() > 128) Fail(title + ": song length must be 1 to 128");
    const int highest = *std::max_element(orders.begin(), orders.end());
    if (highest > 62) Fail(title + ": pattern number above 62");
    // Readers of the format take the number of patterns from the highest order, and the sample
    // data starts right after them. A spare pattern would shift every sample, so the counts must
    // match exactly.
    if (static_cast<int>(patterns.size()) != highest + 1) {
        Fail(title + ": " + std::to_string(patterns.size()) + " patterns but the orders reach " +
             std::to_string(highest));
    }
    size_t sample_bytes = 0;
    for (const Sample& s : samples) {
        // Lengths are stored in 16-bit words of two bytes, which rules out odd sizes.
        if (s.data.size() % 2 != 0 || s.data.size() > 65534) Fail(title + ": sample '" + s.name + "' has a bad length");
        // A loop length of 0 means no loop. A real one must exceed 2 bytes, because a repeat
        // length of one word is what the file uses for no loop.
        if (s.loopLength_bytes != 0 &&
            (s.loopStart_bytes % 2 != 0 || s.loopLength_bytes % 2 != 0 || s.loopLength_bytes <= 2 ||
             s.loopStart_bytes + s.loopLength_bytes > s.data.size())) {
            Fail(title + ": sample '" + s.name + "' has a bad loop");
        }
        if (s.volume > 64) Fail(title + ": sample '" + s.name + "' volume above 64");
        if (!s.data.empty() && s.data.size() < 16) Fail(title + ": sample '" + s.name + "' shorter than 16 bytes");
        sample_bytes += s.data.size();
    }
    // The exact size is set up front and filled with zeros, so short titles and names are already
    // padded; longer ones are cut at their field.
    std::vector<uint8_t> out(kHeaderBytes + patterns.size() * kPatternBytes + sample_bytes, 0);
    for (size_t k = 0; k < title.size() && k < mod_layout::kTitleBytes; ++k) out[k] = static_cast<uint8_t>(title[k]);
    for (size_t n = 0; n < samples.size(); ++n) {
        const Sample& s = samples[n];
        const size_t at = mod_layout::kFirstSampleHeader + mod_layout::kSampleHeaderBytes * n;
        for (size_t k = 0; k < s.name.size() && k < mod_layout::kSampleNameBytes; ++k)
            out[at + k] = static_cast<uint8_t>(s.name[k]);
        Put16(out, at + mod_layout::kSampleLengthWord, static_cast<uint32_t>(s.data.size() / 2));
        out[at + mod_layout::kSampleFinetune] = 0;
        out[at + mod_layout::kSampleVolume] = s.volume;
        if (s.loopLength_bytes != 0) {
            Put16(out, at + mod_layout::kSampleRepeatStartWord, s.loopStart_bytes / 2);
            Put16(out, at + mod_layout::kSampleRepeatLengthWord, s.loopLength_bytes / 2);
        } else {
            Put16(out, at + mod_layout::kSampleRepeatStartWord, 0);
            Put16(out, at + mod_layout::kSampleRepeatLengthWord, 1);
        }
    }
    out[mod_layout::kSongLength] = static_cast<uint8_t>(orders.size());
    out[mod_layout::kRestart] = restartByte;
    for (size_t k = 0; k < orders.size(); ++k) out[mod_layout::kOrders + k] = orders[k];
    std::copy_n("M.K.", mod_layout::kTagBytes, out.begin() + mod_layout::kTag);
    size_t at = kHeaderBytes;
    for (const Pattern& p : patterns) {
        for (const auto& row : p.rows) {
            for (const Cell& c : row) {
                if (c.sample > kSamples || c.period > 0xFFF) Fail(title + ": bad cell");
                // The sample number is split around the 12-bit period. Sample 18, period 428 and
                // effect C20 give 11 AC 2C 20: the high half of 0x12 with the top digit of 0x1AC,
                // the rest of the period, the low half with the command, then the parameter.
                out[at++] = static_cast<uint8_t>((c.sample & 0xF0) | ((c.period >> 8) & 0x0F));
                out[at++] = static_cast<uint8_t>(c.period & 0xFF);
                out[at++] = static_cast<uint8_t>(((c.sample & 0x0F) << 4) | (c.command & 0x0F));
                out[at++] = c.param;
            }
        }
    }
    for (const Sample& s : samples) {
        for (int8_t b : s.data) out[at++] = static_cast<uint8_t>(b);
    }
    return out;
}

// Counts output samples at 16000 a second until the song ends or jumps back. It starts at 6 ticks
// a row and 320 samples a tick, so a row lasts 0.12 s and a full pattern 7.68 s. If neither end
// comes within an hour of playing time, it returns -1.
double PlaySeconds(const Module& module) {
    const int song_length = static_cast<int>(module.orders.size());
    const int restart = module.restartByte < song_length ? module.restartByte : 127;
    int position = 0, speed = 6, tickCounter = 6, rowCounter = 64, breakRow = 0, samplesPerTick = 320;
    int pattern = 0, rowIndex = 0;
    bool looped = false;
    uint64_t samples = 0;
    while (samples < 16000ull * 3600) {
        samples += static_cast<uint64_t>(samplesPerTick);
        if (--tickCounter != 0) continue;
        tickCounter = speed;
        // The counter starts at 64, so the first row loads position 0 the same way as any later
        // change of pattern.
        if (rowCounter >= 64) {
            if (position >= song_length) {
                position = restart;
                if (position >= song_length) return static_cast<double>(samples) / 16000.0;
            }
            pattern = module.orders[static_cast<size_t>(position)];
            // A break can ask for a row up to 165, as its digits are not checked; rows above 63
            // start the pattern at 0.
            rowIndex = breakRow > 63 ? 0 : breakRow;
            rowCounter = rowIndex;
            breakRow = 0;
            // From here on position names the next entry. The jump test below relies on this: a
            // jump from position 3 to itself compares 3 < 4 and counts as going back.
            ++position;
        }
        ++rowCounter;
        const auto& row = module.patterns[static_cast<size_t>(pattern)].rows[static_cast<size_t>(rowIndex++)];
        for (const Cell& c : row) {
            switch (c.command) {
            case 0xB:
                // A jump back to a position already played: one pass ends with this row.
                looped = looped || c.param < position;
                position = c.param;
                // Makes the next row load a pattern. A break in the same row sets only breakRow,
                // so a jump and a break together pick both the position and the row.
                rowCounter = 64;
                break;
            case 0xD:
                // The parameter holds two decimal digits: 0x12 means row 12, not 18.
                breakRow = (c.param >> 4) * 10 + (c.param & 15);
                rowCounter = 64;
                break;
            case 0xF:
                if (c.param == 0) break;
                if (c.param < 32) {
                    // The tick counter is reset too, so the new speed already applies to this row.
                    speed = tickCounter = c.param;
                } else {
                    // Values from 32 set the tempo: 125 gives 12875 >> 8 = 50 ticks a second,
                    // which is 320 samples each.
                    samplesPerTick = 16000 / ((103 * c.param) >> 8);
                }
                break;
            default: break;
            }
        }
        // Tested after all channels, so a speed or tempo set in this last row counts. The tick
        // that began the row is already included, so at speed 6 five more are added.
        if (looped)
            return static_cast<double>(samples + static_cast<uint64_t>((tickCounter - 1) * samplesPerTick)) / 16000.0;
    }
    return -1.0;
}

} // namespace compose

/*
 * Builds the note text that Track reads, so that songs can be written from roots, rhythms and
 * chords. Notes are moved by turning a name into its place in kPeriods and back. Bad input throws
 * std::runtime_error.
 */
#include <stdexcept>

#include "songs.h"

namespace compose {

namespace {

constexpr const char* kNames[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};

int IndexOf(std::string_view note) {
    const uint16_t period = PeriodOf(note);
    for (size_t i = 0; i < kPeriods.size(); ++i) {
        if (kPeriods[i] == period) return static_cast<int>(i);
    }
    throw std::runtime_error("unknown note " + std::string(note));
}

} // namespace

// The index counts semitones from C-1, twelve to an octave: A-1 is 9, and 5 more make 14, which is
// D-2. Results outside the three octaves throw.
std::string Transpose(std::string_view note, int semitones) {
    const int index = IndexOf(note) + semitones;
    if (index < 0 || index >= 36) throw std::runtime_error("transposed note out of range: " + std::string(note));
    return std::string(kNames[index % 12]) + static_cast<char>('1' + index / 12);
}

std::string Repeat(std::string_view token, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) {
        if (!out.empty()) out += ' ';
        out += token;
    }
    return out;
}

// One symbol becomes one token, so 16 symbols fill 16 rows.
std::string BassBar(std::string_view root, std::string_view rhythm, int slide) {
    if (rhythm.size() != 16) throw std::runtime_error("bass rhythm is not 16 rows: " + std::string(rhythm));
    std::string out;
    // Track wants exactly two digits after the command, so slide has to lie in 0 to 99; 5 turns
    // 'd' into ~205.
    const std::string slide_param = std::to_string(slide / 10) + std::to_string(slide % 10);
    for (char c : rhythm) {
        std::string token;
        switch (c) {
        case 'R': token = std::string(root); break;
        case 'O': token = Transpose(root, 12); break;
        case 'F': token = Transpose(root, 7); break;
        case '4': token = Transpose(root, 5); break;
        case 'm': token = Transpose(root, 3); break;
        case 'M': token = Transpose(root, 4); break;
        case '7': token = Transpose(root, 10); break;
        case 'd': token = "~2" + slide_param; break;
        case 'u': token = "~1" + slide_param; break;
        case '^': token = "^"; break;
        case '.':
        case '-': token = "."; break;
        default: throw std::runtime_error("bad bass rhythm symbol in " + std::string(rhythm));
        }
        if (!out.empty()) out += ' ';
        out += token;
    }
    return out;
}

// Eight notes of two rows fill 16 rows. The top one lies 16 semitones above a major root, so G-2
// is the highest root that fits.
std::string BrokenChord(std::string_view root, bool minor) {
    const int third = minor ? 3 : 4;
    const int steps[8] = {0, 7, 12, 12 + third, 12, 7, third, 7};
    std::string out;
    for (int s : steps) {
        if (!out.empty()) out += ' ';
        out += Transpose(root, s) + "*2";
    }
    return out;
}

// Meant for the row that Track or Grid returns, to catch a part that is too short.
void ExpectFull(int row, std::string_view what) {
    if (row != kRows) {
        throw std::runtime_error(std::string(what) + " ends at row " + std::to_string(row) + ", not 64");
    }
}

} // namespace compose

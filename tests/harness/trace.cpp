/*
 * Turns the trace's JSON lines into parsed events, palettes, container reads or readable text.
 * Event and Field search the raw line as text, so a full JSON parse is spent only where a whole
 * event is needed. No state is kept between calls. An index from FindLine can serve as a bound for
 * PalettesBetween, which hands its slice of the trace to TracedPalettes.
 */
#include "harness/trace.h"

#include <cstdlib>
#include <sstream>

namespace harness {

namespace {

// The value of "key":NUMBER in a trace line, or -1.
long long Field(const std::string& line, const std::string& key) {
    // The quotes and colon belong to the tag, so "t" does not match inside "count". In "t":2500,
    // the number ends at the comma.
    const std::string tag = "\"" + key + "\":";
    const size_t at = line.find(tag);
    if (at == std::string::npos) return -1;
    return std::strtoll(line.c_str() + at + tag.size(), nullptr, 10);
}

// The event's kind by text search, or "" when there is none. The tag has no space after the colon,
// so it relies on compact JSON.
std::string Event(const std::string& line) {
    const std::string tag = "\"ev\":\"";
    const size_t at = line.find(tag);
    if (at == std::string::npos) return "";
    const size_t end = line.find('"', at + tag.size());
    return line.substr(at + tag.size(), end - at - tag.size());
}

} // namespace

std::vector<nlohmann::json> Events(const std::vector<std::string>& trace, const std::string& ev) {
    std::vector<nlohmann::json> events;
    for (const std::string& line : trace) {
        // The text test comes before the parse, so lines of other kinds are never parsed. An empty
        // ev keeps every line.
        if (!ev.empty() && Event(line) != ev) continue;
        nlohmann::json event = nlohmann::json::parse(line);
        if (event.value("ev", "") == "palette") event.erase("dac");
        events.push_back(std::move(event));
    }
    return events;
}

std::vector<std::vector<uint8_t>> TracedPalettes(const std::vector<std::string>& trace, size_t from) {
    // "dac" must follow "ev" directly; a palette line with its fields in another order is passed
    // over.
    static const std::string kTag = "\"ev\":\"palette\",\"dac\":\"";
    std::vector<std::vector<uint8_t>> palettes;
    for (size_t i = from; i < trace.size(); ++i) {
        const size_t at = trace[i].find(kTag);
        if (at == std::string::npos) continue;
        const char* hex = trace[i].c_str() + at + kTag.size();
        std::vector<uint8_t> dac(768);
        for (size_t k = 0; k < 768; ++k) {
            // Takes lower-case hex only, two digits to a component: "3f" gives 3 << 4 | 15 = 63.
            auto nibble = [](char c) { return static_cast<uint8_t>(c <= '9' ? c - '0' : c - 'a' + 10); };
            dac[k] = static_cast<uint8_t>(nibble(hex[2 * k]) << 4 | nibble(hex[2 * k + 1]));
        }
        palettes.push_back(std::move(dac));
    }
    return palettes;
}

std::vector<std::vector<uint8_t>> PalettesBetween(const std::vector<std::string>& trace, size_t from_line,
                                                  size_t to_line) {
    // Clamping lets FindLine's not-found result, trace.size(), stand for the end. from_line must
    // not lie after to_line.
    std::vector<std::string> part(trace.begin() + static_cast<long>(std::min(from_line, trace.size())),
                                  trace.begin() + static_cast<long>(std::min(to_line, trace.size())));
    return TracedPalettes(part);
}

size_t FindLine(const std::vector<std::string>& trace, const std::string& text, int n) {
    for (size_t i = 0; i < trace.size(); ++i) {
        // n drops only on lines that hold the text, because && skips the rest otherwise. With n =
        // 1 the first match lowers it to 0 and the second is returned.
        if (trace[i].find(text) != std::string::npos && n-- == 0) return i;
    }
    return trace.size();
}

std::vector<ContentRead> ContentReads(const std::vector<std::string>& trace) {
    std::vector<ContentRead> reads;
    // Indices rather than pointers, since reads may move its elements as it grows.
    std::vector<std::pair<int, size_t>> open; // handle -> index in reads of its current seek
    auto find = [&](int handle) -> ContentRead* {
        for (auto& [h, index] : open)
            if (h == handle) return &reads[index];
        return nullptr;
    };
    // Removing one entry is enough: a seek drops its handle before adding it, so a handle is never
    // listed twice.
    auto drop = [&](int handle) {
        for (size_t i = 0; i < open.size(); ++i)
            if (open[i].first == handle) {
                open.erase(open.begin() + static_cast<long>(i));
                return;
            }
    };
    for (const std::string& line : trace) {
        const std::string ev = Event(line);
        if (ev != "seek" && ev != "read" && ev != "close") continue;
        const nlohmann::json event = nlohmann::json::parse(line);
        if (ev == "seek") {
            const int handle = event.at("handle").get<int>();
            drop(handle);
            reads.push_back({event.at("offset").get<uint32_t>(), 0, 0, {}, {}});
            open.push_back({handle, reads.size() - 1});
        } else if (ev == "read") {
            // A read on a handle with no current seek is left out.
            if (ContentRead* read = find(event.at("handle").get<int>())) {
                const uint32_t count = event.at("count").get<uint32_t>();
                const uint32_t got = event.at("got").get<uint32_t>();
                read->count += count;
                read->got += got;
                read->counts.push_back(count);
                read->gots.push_back(got);
            }
        } else {
            // After a close, a later read under the same handle number must not be added to the
            // old seek.
            drop(event.at("handle").get<int>());
        }
    }
    return reads;
}

std::string Summary(const std::vector<std::string>& trace) {
    std::ostringstream out;
    int palettes = 0, crtc_writes = 0;
    // Runs before each printed event and once at the end, so the counts stand where the writes
    // happened.
    auto flush = [&] {
        if (palettes) out << "  palette writes: " << palettes << "\n";
        if (crtc_writes) out << "  crtc writes: " << crtc_writes << "\n";
        palettes = crtc_writes = 0;
    };
    for (const std::string& line : trace) {
        const std::string ev = Event(line);
        if (ev == "palette") {
            ++palettes;
            continue;
        }
        if (ev == "out") {
            const long long port = Field(line, "port");
            // The index and data ports of a colour CRT controller; each traced write to either
            // counts as one.
            if (port == 0x3D4 || port == 0x3D5) ++crtc_writes;
            continue;
        }
        // Kinds left out here do not flush, so a run of writes is counted on across them.
        if (ev != "mode" && ev != "open" && ev != "seek" && ev != "read" && ev != "key" && ev != "print" &&
            ev != "exit" && ev != "cursor" && ev != "font") {
            continue;
        }
        flush();
        // Drop the time and keep the rest of the line as the platform wrote it.
        const size_t comma = line.find(',');
        const long long t_us = Field(line, "t");
        // Takes t as the first field, in microseconds: {"t":2500,"ev":"key"} becomes 2 ms
        // "ev":"key", the last 2 in the length leaving out the comma and the closing brace.
        out << (t_us / 1000) << " ms " << line.substr(comma + 1, line.size() - comma - 2) << "\n";
    }
    flush();
    return out.str();
}

} // namespace harness

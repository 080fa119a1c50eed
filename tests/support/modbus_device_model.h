/*
 * Each request that ScriptedLink hands to the responder installed by attach() goes through
 * answerTo, which strips the framing, logs the body in requests and builds the answer with
 * framed(), so ascii must match the master's mode both ways. The tables are maps, so an address
 * never written reads as 0 or false. A frame that is too short, an RTU frame whose CRC fails, or a
 * request for a slave not in `slaves` gets no answer at all.
 */
#pragma once
// A Modbus slave for the tests, written apart from the master's codec: it
// decodes requests and encodes answers itself (RTU and ASCII), keeps coils,
// inputs and registers, answers exception 01 for a function it lacks and 02 for
// an address outside its tables, and answers ScriptedLink requests after a
// delay and at the line's pace.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "scripted_link.h"

namespace korvex::testing {

class DeviceModel {
public:
    using Bytes = std::vector<std::uint8_t>;

    std::set<int> slaves{1};
    bool ascii = false;
    // Both values go unchanged into every ScriptedLink::Reply this model returns.
    int answerDelayMs = 5;
    int byteMs = 0;
    std::uint16_t size = 100;  // every table holds addresses 0 .. size-1
    std::map<std::uint16_t, std::uint16_t> holding, input;
    std::map<std::uint16_t, bool> coils, discrete;
    std::vector<Bytes> requests;  // every request decoded (body without check)

    void attach(ScriptedLink& link) {
        // Captures `this`, so the model must outlive every request the link passes to the
        // responder.
        link.responder = [this](const Bytes& raw) -> std::optional<ScriptedLink::Reply> {
            auto answer = answerTo(raw);
            if (!answer) return std::nullopt;
            return ScriptedLink::Reply{*answer, answerDelayMs, byteMs};
        };
    }

    // CRC-16 as Modbus RTU uses it: start at 0xFFFF, reflected polynomial 0xA001.
    static std::uint16_t crc(const Bytes& b) {
        std::uint16_t c = 0xFFFF;
        for (auto x : b) {
            c ^= x;
            for (int i = 0; i < 8; ++i) c = (c & 1) ? static_cast<std::uint16_t>((c >> 1) ^ 0xA001) : static_cast<std::uint16_t>(c >> 1);
        }
        return c;
    }

    Bytes framed(Bytes body) const {
        if (!ascii) {
            const auto c = crc(body);
            // Low byte first, the order RTU puts the CRC on the line.
            body.push_back(static_cast<std::uint8_t>(c & 0xFF));
            body.push_back(static_cast<std::uint8_t>(c >> 8));
            return body;
        }
        int sum = 0;
        for (auto b : body) sum += b;
        // LRC: the two's complement of the byte sum, so body plus LRC sums to 0 modulo 256; body
        // 01 03 sums to 4, giving FC.
        body.push_back(static_cast<std::uint8_t>(-sum & 0xFF));
        Bytes out{':'};
        const char* hex = "0123456789ABCDEF";
        for (auto b : body) {
            out.push_back(static_cast<std::uint8_t>(hex[b >> 4]));
            out.push_back(static_cast<std::uint8_t>(hex[b & 15]));
        }
        out.push_back('\r');
        out.push_back('\n');
        return out;
    }

    std::optional<Bytes> answerTo(const Bytes& raw) {
        Bytes body;
        if (ascii) {
            if (raw.size() < 5 || raw[0] != ':') return std::nullopt;
            // Stops before CR LF: for ":01FC\r\n" (7 bytes) i=1 decodes 01, i=3 decodes FC, and
            // i=5 fails 8 < 7.
            for (std::size_t i = 1; i + 3 < raw.size(); i += 2) {
                // Only digits and uppercase A to F decode as intended.
                auto v = [](std::uint8_t c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
                body.push_back(static_cast<std::uint8_t>(v(raw[i]) * 16 + v(raw[i + 1])));
            }
            body.pop_back();  // the LRC
        } else {
            if (raw.size() < 4) return std::nullopt;
            body.assign(raw.begin(), raw.end() - 2);
            // The received CRC is read low byte first, matching framed().
            if (crc(body) != (raw[raw.size() - 2] | raw[raw.size() - 1] << 8)) return std::nullopt;
        }
        // Logged before the slave check, so requests to absent slaves are recorded too.
        requests.push_back(body);
        if (!slaves.count(body[0])) return std::nullopt;
        const std::uint8_t fc = body[1];
        // Bytes 2 to 5 are read for every function; for functions 5 and 6 `count` is the value to
        // write, not a count.
        const int start = body[2] << 8 | body[3];
        const int count = body[4] << 8 | body[5];
        Bytes out{body[0], fc};
        auto exception = [&](std::uint8_t code) { return framed(Bytes{body[0], static_cast<std::uint8_t>(fc | 0x80), code}); };
        // With size 100, start 98 and count 3, 101 > 100 gives exception 02.
        auto inRange = [&](int n) { return start + n <= size; };
        switch (fc) {
        case 1:
        case 2: {
            if (!inRange(count)) return exception(2);
            auto& table = fc == 1 ? coils : discrete;
            // Packed least significant bit first: count 10 takes 2 bytes, and address start+9
            // lands in bit 1 of the second byte.
            Bytes bits(static_cast<std::size_t>((count + 7) / 8));
            for (int i = 0; i < count; ++i)
                if (table[static_cast<std::uint16_t>(start + i)]) bits[static_cast<std::size_t>(i / 8)] |= static_cast<std::uint8_t>(1 << (i % 8));
            out.push_back(static_cast<std::uint8_t>(bits.size()));
            out.insert(out.end(), bits.begin(), bits.end());
            return framed(out);
        }
        case 3:
        case 4: {
            if (!inRange(count)) return exception(2);
            auto& table = fc == 3 ? holding : input;
            // The byte count is two per register; each value goes high byte first.
            out.push_back(static_cast<std::uint8_t>(2 * count));
            for (int i = 0; i < count; ++i) {
                const std::uint16_t v = table[static_cast<std::uint16_t>(start + i)];
                out.push_back(static_cast<std::uint8_t>(v >> 8));
                out.push_back(static_cast<std::uint8_t>(v & 0xFF));
            }
            return framed(out);
        }
        case 5:
            if (!inRange(1)) return exception(2);
            // Only a high byte of FF turns the coil on; any other value turns it off.
            coils[static_cast<std::uint16_t>(start)] = body[4] == 0xFF;
            // Single writes answer with an echo of address and value.
            return framed(Bytes(body.begin(), body.begin() + 6));
        case 6:
            if (!inRange(1)) return exception(2);
            holding[static_cast<std::uint16_t>(start)] = static_cast<std::uint16_t>(count);
            return framed(Bytes(body.begin(), body.begin() + 6));
        case 15:
            if (!inRange(count)) return exception(2);
            // body[6] is the byte count, so the coil bits start at body[7], least significant bit
            // first.
            for (int i = 0; i < count; ++i) coils[static_cast<std::uint16_t>(start + i)] = (body[7 + i / 8] >> (i % 8)) & 1;
            return framed(Bytes(body.begin(), body.begin() + 6));
        case 16:
            if (!inRange(count)) return exception(2);
            for (int i = 0; i < count; ++i)
                holding[static_cast<std::uint16_t>(start + i)] = static_cast<std::uint16_t>(body[7 + 2 * i] << 8 | body[8 + 2 * i]);
            return framed(Bytes(body.begin(), body.begin() + 6));
        // Any function outside 1 to 6, 15 and 16 gets exception 01.
        default: return exception(1);
        }
    }
};

}  // namespace korvex::testing

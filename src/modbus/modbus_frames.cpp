/*
 * Turns Modbus requests into framed bytes and framed answers back into checked results.
 * requestBody lays out the slave, function, start word and the function's own fields, and frame
 * adds the check: a CRC for RTU, or an LRC and hex encoding between ":" and CR LF for ASCII.
 * decodeAnswer reverses the framing, checks the check, requires the body length to agree with
 * answerBodyLengthSoFar, and hands the body to checkAnswerBody to match against the request.
 * answerBodyLengthSoFar also lets a reader learn, a few bytes at a time, how long an answer will
 * be.
 */
#include "modbus/modbus_frames.h"

#include <algorithm>

namespace korvex::modbus {

// Each byte is XORed into the low byte, then shifted right eight times, XORing 0xA001 whenever the
// bit shifted out was 1. An empty span gives 0xFFFF.
std::uint16_t crc16(std::span<const std::uint8_t> bytes) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : bytes) {
        crc = static_cast<std::uint16_t>(crc ^ b);
        for (int i = 0; i < 8; ++i) {
            const bool lsb = (crc & 1u) != 0;
            crc = static_cast<std::uint16_t>(crc >> 1);
            if (lsb) crc = static_cast<std::uint16_t>(crc ^ 0xA001u);
        }
    }
    return crc;
}

std::uint8_t lrc(std::span<const std::uint8_t> bytes) {
    unsigned sum = 0;
    for (std::uint8_t b : bytes) sum += b;
    // Negates the 8-bit sum, so the body's sum plus the LRC is 0 modulo 256: bytes 01 03 sum to 4,
    // giving FC. An empty span gives 0.
    return static_cast<std::uint8_t>((0x100u - (sum & 0xFFu)) & 0xFFu);
}

// Defined through maxCount, so a function gets a limit there and becomes supported at the same
// time.
bool isSupportedFunction(std::uint8_t function) { return maxCount(function) != 0; }
bool isWriteFunction(std::uint8_t function) {
    return function == 5 || function == 6 || function == 15 || function == 16;
}
bool isBitFunction(std::uint8_t function) { return function == 1 || function == 2 || function == 5 || function == 15; }

std::uint16_t maxCount(std::uint8_t function) {
    switch (function) {
    case 1:
    case 2: return 2000;
    case 3:
    case 4: return 125;
    case 5:
    case 6: return 1;
    // 1968 coils pack into 246 bytes, and FC 16's 123 registers into 246 bytes, so the byte count
    // fits its single byte.
    case 15: return 1968;
    case 16: return 123;
    default: return 0;
    }
}

namespace {

// High byte first (0x1234 gives 12 34), unlike the CRC, which goes low byte first.
void putWord(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

// The caller must hold at least at + 2 bytes; checkAnswerBody calls it only once the size is 6.
std::uint16_t wordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

std::size_t writeDataSize(std::uint8_t function, std::uint16_t count) {
    switch (function) {
    case 5:
    case 6: return 2;
    // Rounds up: 10 coils need 2 bytes.
    case 15: return (count + 7u) / 8u;
    case 16: return 2u * count;
    default: return 0;
    }
}

const char kHex[] = "0123456789ABCDEF";

}  // namespace

Bytes writeData(std::uint8_t function, std::uint16_t count, std::span<const std::uint8_t> image) {
    auto byteAt = [&](std::size_t i) -> std::uint8_t { return i < image.size() ? image[i] : 0; };
    if (function == 5) return byteAt(0) ? Bytes{0xFF, 0x00} : Bytes{0x00, 0x00};
    Bytes out(writeDataSize(function, count));
    // Image bytes beyond the size the count implies are ignored.
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = byteAt(i);
    return out;
}

Bytes requestBody(const Request& request) {
    Bytes out{request.slave, request.function};
    putWord(out, request.start);
    switch (request.function) {
    case 5:
    case 6: {
        Bytes value = request.data;
        // resize both pads and truncates, so the value is always exactly two bytes.
        value.resize(2, 0);
        out.insert(out.end(), value.begin(), value.end());
        break;
    }
    case 15:
    case 16: {
        putWord(out, request.count);
        Bytes data = request.data;
        // Data shorter than the count implies is padded with zeros and longer data is cut. For FC
        // 16 with count 2 the body is slave, 16, start, 00 02, 04 and four data bytes: 11 bytes.
        data.resize(writeDataSize(request.function, request.count), 0);
        out.push_back(static_cast<std::uint8_t>(data.size()));
        out.insert(out.end(), data.begin(), data.end());
        break;
    }
    default: putWord(out, request.count); break;
    }
    return out;
}

Bytes frame(std::span<const std::uint8_t> body, Framing framing) {
    Bytes out;
    if (framing == Framing::Rtu) {
        out.assign(body.begin(), body.end());
        const std::uint16_t crc = crc16(body);
        out.push_back(static_cast<std::uint8_t>(crc & 0xFF));
        out.push_back(static_cast<std::uint8_t>(crc >> 8));
        return out;
    }
    out.push_back(':');
    auto putHex = [&](std::uint8_t b) {
        out.push_back(static_cast<std::uint8_t>(kHex[b >> 4]));
        out.push_back(static_cast<std::uint8_t>(kHex[b & 0x0F]));
    };
    for (std::uint8_t b : body) putHex(b);
    // The LRC covers the raw body bytes, not the hex characters.
    putHex(lrc(body));
    out.push_back('\r');
    out.push_back('\n');
    return out;
}

Bytes encodeRequest(const Request& request, Framing framing) { return frame(requestBody(request), framing); }

std::size_t answerBodyLengthSoFar(std::span<const std::uint8_t> head) {
    // Fewer than 2 bytes: the function byte is still unknown.
    if (head.size() < 2) return 2;
    const std::uint8_t function = head[1];
    // An exception answer is slave, function with the top bit set, and code: 3 bytes.
    if (function & 0x80) return isSupportedFunction(function & 0x7F) ? 3 : 0;
    switch (function) {
    case 1:
    case 2:
    case 3:
    // With the byte count at head[2], FC 3 with count 4 gives 7. The caller repeats until the
    // returned length equals the bytes it holds.
    case 4: return head.size() < 3 ? 3 : 3u + head[2];
    case 5:
    case 6:
    case 15:
    // Write answers echo slave, function, address and value or count: 6 bytes.
    case 16: return 6;
    default: return 0;
    }
}

Answer checkAnswerBody(const Request& request, std::span<const std::uint8_t> body) {
    const Answer damaged{AnswerStatus::Damaged, 0, {}};
    if (body.size() < 3 || body[0] != request.slave) return damaged;
    if (body[1] == (request.function | 0x80)) {
        if (body.size() != 3) return damaged;
        return Answer{AnswerStatus::Exception, body[2], {}};
    }
    if (body[1] != request.function) return damaged;
    switch (request.function) {
    case 1:
    case 2:
    case 3:
    case 4: {
        // FC 1 with count 10 expects 2 bytes; FC 3 with count 2 expects 4.
        const std::size_t expected = isBitFunction(request.function) ? (request.count + 7u) / 8u : 2u * request.count;
        if (body[2] != expected || body.size() != 3 + expected) return damaged;
        return Answer{AnswerStatus::Ok, 0, Bytes(body.begin() + 3, body.end())};
    }
    case 5:
    case 6: {
        // The FC 5 and 6 answer echoes the request body, so all six bytes must match.
        const Bytes sent = requestBody(request);
        if (body.size() != 6 || !std::equal(body.begin(), body.end(), sent.begin())) return damaged;
        return Answer{AnswerStatus::Ok, 0, {}};
    }
    case 15:
    case 16:
        // FC 15 and 16 echo only the start and the count.
        if (body.size() != 6 || wordAt(body, 2) != request.start || wordAt(body, 4) != request.count) return damaged;
        return Answer{AnswerStatus::Ok, 0, {}};
    default: return damaged;
    }
}

std::optional<std::uint8_t> hexDigit(std::uint8_t c) {
    if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
    return std::nullopt;
}

Answer decodeAnswer(const Request& request, std::span<const std::uint8_t> framed, Framing framing) {
    const Answer damaged{AnswerStatus::Damaged, 0, {}};
    Bytes body;
    if (framing == Framing::Rtu) {
        // At least 2 body bytes and the 2 CRC bytes; the CRC's low byte is second to last.
        if (framed.size() < 4) return damaged;
        body.assign(framed.begin(), framed.end() - 2);
        const std::uint16_t crc = crc16(body);
        if (framed[framed.size() - 2] != (crc & 0xFF) || framed[framed.size() - 1] != (crc >> 8)) return damaged;
    } else {
        // A ":" plus hex pairs plus CR LF always gives an odd length; 7 is the shortest that holds
        // two decoded bytes.
        if (framed.size() < 7 || framed.front() != ':' || framed.size() % 2 != 1) return damaged;
        if (framed[framed.size() - 2] != '\r' || framed[framed.size() - 1] != '\n') return damaged;
        // i + 2 < size stops before CR LF.
        for (std::size_t i = 1; i + 2 < framed.size(); i += 2) {
            const auto hi = hexDigit(framed[i]);
            const auto lo = hexDigit(framed[i + 1]);
            if (!hi || !lo) return damaged;
            body.push_back(static_cast<std::uint8_t>((*hi << 4) | *lo));
        }
        // The last decoded pair is the LRC.
        const std::uint8_t check = body.back();
        body.pop_back();
        if (lrc(body) != check) return damaged;
    }
    // Rejects a body cut short or with trailing bytes before its content is compared.
    if (answerBodyLengthSoFar(body) != body.size()) return damaged;
    return checkAnswerBody(request, body);
}

}  // namespace korvex::modbus

#pragma once
// Modbus requests and answers as bytes: the RTU framing (CRC-16, low byte
// first) and the ASCII framing (":" hex pairs, LRC, CR LF), for the function
// codes a subnet's command list uses (1, 2, 3, 4, 5, 6, 15, 16).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace korvex::modbus {

using Bytes = std::vector<std::uint8_t>;

enum class Framing { Rtu, Ascii };

// CRC-16 of the Modbus RTU framing (polynomial 0xA001 reflected, start 0xFFFF).
// The low byte goes on the wire first.
std::uint16_t crc16(std::span<const std::uint8_t> bytes);
// Longitudinal redundancy check of the ASCII framing: the two's complement of
// the byte sum.
std::uint8_t lrc(std::span<const std::uint8_t> bytes);

// True for the function codes a command list may hold.
bool isSupportedFunction(std::uint8_t function);
bool isWriteFunction(std::uint8_t function);
bool isBitFunction(std::uint8_t function);

// The largest data count a request of the function may carry (coils, inputs or
// registers); 1 for the single writes, 0 for an unsupported function.
std::uint16_t maxCount(std::uint8_t function);

struct Request {
    std::uint8_t slave = 1;
    std::uint8_t function = 3;
    std::uint16_t start = 0;
    std::uint16_t count = 1;
    // What a write carries: FC 5 the coil value (FF 00 or 00 00), FC 6 the
    // register's two bytes, FC 15 the packed coil bytes, FC 16 the registers'
    // bytes. Empty for reads.
    Bytes data;
};

// The bytes a write request carries, taken from `image` (the output bytes of
// the command from its first byte on): FC 5 FF 00 for a non-zero byte and
// 00 00 otherwise, FC 6 two bytes, FC 15 ceil(count / 8) bytes, FC 16 2 x count
// bytes. Missing bytes count as zero.
Bytes writeData(std::uint8_t function, std::uint16_t count, std::span<const std::uint8_t> image);

// Slave address, function and the function's fields, without the check.
Bytes requestBody(const Request& request);
// The body with its check, framed for the line: RTU body + CRC, ASCII
// ":" + hex(body + LRC) + CR LF (upper-case hex).
Bytes frame(std::span<const std::uint8_t> body, Framing framing);
Bytes encodeRequest(const Request& request, Framing framing);

// Length-driven reading: given the first bytes of an answer's body (slave
// address onwards, without the check), the length the body will have, or the
// number of bytes needed to know it. 0 when the function byte can not start an
// answer (the answer is damaged).
std::size_t answerBodyLengthSoFar(std::span<const std::uint8_t> head);

enum class AnswerStatus { Ok, Exception, NoAnswer, Damaged };

struct Answer {
    AnswerStatus status = AnswerStatus::NoAnswer;
    std::uint8_t exceptionCode = 0;  // for Exception
    // The answer's data bytes as the device sent them: packed coil bytes for
    // FC 1 and 2, register bytes for FC 3 and 4; for writes the data echoed
    // (address and value or count) are checked, not returned.
    Bytes data;
};

// Checks an answer's body (slave address onwards, check already removed and
// verified) against its request: another slave, another function, a wrong
// length or byte count is Damaged; an exception answer is Exception.
Answer checkAnswerBody(const Request& request, std::span<const std::uint8_t> body);
// The same for a whole framed answer, the check included; a check that does
// not match, a missing byte or a byte too many is Damaged.
Answer decodeAnswer(const Request& request, std::span<const std::uint8_t> framed, Framing framing);

// One hex digit's value; nullopt for a character that is not one.
std::optional<std::uint8_t> hexDigit(std::uint8_t c);

}  // namespace korvex::modbus

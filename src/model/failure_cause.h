#pragma once
// Why an exchange with a gateway failed. Every failed step of a transfer keeps
// its own message and names one of these causes on the line below it, so the
// user can tell a silent gateway from a refusing one, a damaged answer or a
// pulled cable. Serial and Ethernet transfers share them.
#include <cstdint>

#include "model/texts/text.h"

namespace korvex {

enum class FailureCause {
    None,      // the step's message says it all
    NoAnswer,  // nothing, or not enough, arrived within the wait
    Refused,   // an error frame (the request's code with bit 7 set)
    Damaged,   // checksum, length or command byte wrong
    LinkLost,  // the serial port went away, the TCP connection closed early
};

// The cause's text-table entry (an empty Text for None). `errorCode` fills the
// refusal's "%1" as two upper-case hexadecimal digits.
Message causeMessage(FailureCause cause, std::uint8_t errorCode = 0);

// `message` with the cause attached below it (unchanged for None).
Message withCause(Message message, FailureCause cause, std::uint8_t errorCode = 0);

}  // namespace korvex

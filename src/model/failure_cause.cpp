/*
 * Turns a failure cause into its text-table message and attaches it to another message as that
 * message's cause.
 */
#include "model/failure_cause.h"

#include <cstdio>

#include "model/texts/serial_texts.h"

namespace korvex {

Message causeMessage(FailureCause cause, std::uint8_t errorCode) {
    switch (cause) {
        case FailureCause::None: return {};
        case FailureCause::NoAnswer: return {texts::CauseNoAnswer, {}};
        case FailureCause::Refused: {
            char hex[3];
            // Two upper-case hex digits plus the terminator fit in three characters: code 0x83
            // gives "83".
            std::snprintf(hex, sizeof hex, "%02X", errorCode);
            return {texts::CauseRefused, {hex}};
        }
        case FailureCause::Damaged: return {texts::CauseDamaged, {}};
        case FailureCause::LinkLost: return {texts::CauseLinkLost, {}};
    }
    return {};
}

Message withCause(Message message, FailureCause cause, std::uint8_t errorCode) {
    const Message c = causeMessage(cause, errorCode);
    // Only the cause's id and arguments are copied; the rest of `message` stays as given.
    message.cause = c.id;
    message.causeArgs = c.args;
    return message;
}

}  // namespace korvex

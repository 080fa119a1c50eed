#pragma once
// The checks of the gateway's answers. Answers are outside input: each check
// reads only bytes that were received, and a check that stores data stores it
// only after the whole answer passed and only inside the store's tables.
//
// With new firmware an answer's data bytes arrive scrambled. Its checksum is the
// one of the bytes on the wire, so checksums are checked on the answer as
// received; the data are unscrambled (in place) before they are read.
#include <array>
#include <cstdint>
#include <span>

#include "model/failure_cause.h"
#include "serial/exchange.h"
#include "serial/upload_store.h"

namespace korvex::serial {

// ---- One answer against the request it answers ---------------------------------

enum class AnswerVerdict {
    Accepted,  // the awaited answer, whole, with an allowed length and its checksum
    Refused,   // a well-formed error answer (the request's code with ErrorBit set)
    Damaged,   // another command byte, a length the command does not allow, or a wrong checksum
    Missing,   // nothing, or not the whole frame, arrived
};

// What an exchange awaits.
struct AnswerExpectation {
    std::uint8_t command = 0;
    // The firmware scrambles: the data are unscrambled once the checks passed.
    bool scrambled = false;
    // One of the lengths the catalogue allows, when the caller knows the form
    // (the short or long subnet parameters); -1: any the catalogue allows.
    int length = -1;
    // False only for the PROFIBUS parameters answer of the long-form gateways,
    // which older gateways send without a usable checksum.
    bool checksumTested = true;
};

struct AnswerCheck {
    AnswerVerdict verdict = AnswerVerdict::Missing;
    // Refused: the error answer's first data byte, the gateway's error code (the
    // second data byte carries no code the gateways document).
    std::uint8_t errorCode = 0;
    // Accepted or Refused: the frame (its length byte's worth), data unscrambled.
    std::span<std::uint8_t> frame;

    bool accepted() const { return verdict == AnswerVerdict::Accepted; }
    // Byte i of an accepted frame, 0 past its end.
    std::uint8_t at(std::size_t i) const { return i < frame.size() ? frame[i] : 0; }
};

// Checks the command byte (or its error form), the length byte against the
// catalogue (gateway_protocol.h) and the checksum as received, in that order,
// before any data byte is read; then unscrambles the data when `scrambled`.
AnswerCheck checkAnswer(std::span<std::uint8_t> received, const AnswerExpectation& expected);

// Why an exchange failed, from how its wait ended and what the check found: a
// lost link first, then a refusal or a damaged answer, otherwise no (whole)
// answer. None for an accepted answer.
FailureCause failureCause(WaitOutcome waited, AnswerVerdict verdict);

// ---- The answers of a whole transfer --------------------------------------------

struct ValidatedAnswer {
    // The answer's command code; 0 when the answer is not well-formed. A
    // well-formed error answer (bit 7 set) is still a failed exchange.
    std::uint8_t command = 0;
    std::array<std::uint8_t, 8> deviceData{};  // d0 to d7 of a device-type answer
    std::array<std::uint8_t, 2> errorCode{};   // the data of an error answer
};

// Answers of the download and of its identification: the device type,
// acknowledgements of written frames (03, 10, 14, 21, 30) and the error answers
// 81, 83, 90, A1 and B0. `scrambled`: the firmware scrambles (the device-type
// answer never is).
ValidatedAnswer validateDownloadAnswer(std::span<std::uint8_t> answer, bool scrambled);

struct UploadAnswerContext {
    bool scrambled = false;         // the firmware scrambles (not the device-type answer)
    bool longSubnetForm = false;    // subnet parameters come in the 26-byte form
    bool longProfibusForm = false;  // PROFIBUS parameters: the 3-byte form, no checksum test
    bool legacyFlag244 = false;     // device type 5 is accepted
    int subnet = -1;                // the subnet asked for (04, 15, 16); -1: any
};

// The expectation of the upload's answer to `command` in this context.
AnswerExpectation uploadExpectation(std::uint8_t command, const UploadAnswerContext& context);

// Answers of the upload: device type (01), subnet parameters (04), command
// count (15), command batch (16), DeviceNet (22) and PROFIBUS (31) parameters,
// and the error answers 81 and 95. Accepted data go into the store.
ValidatedAnswer validateUploadAnswer(std::span<std::uint8_t> answer, const UploadAnswerContext& context,
                                     UploadStore& store);

// The same for an exchange whose request is known: the answer must be the one
// to `command` (or its error form). `check` receives the verdict; an answer
// whose frame passed but whose content does not fit (another subnet, an index
// past the tables) counts as Damaged.
ValidatedAnswer validateUploadAnswerTo(std::uint8_t command, std::span<std::uint8_t> answer,
                                       const UploadAnswerContext& context, UploadStore& store, AnswerCheck& check);

}  // namespace korvex::serial

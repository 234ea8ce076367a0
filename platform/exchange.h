// Field exchange: moving values between a dialog's controls and its
// members, in one direction per run.
//
// Writing turns integers into decimal text and text into the control's
// text. Reading parses and checks each field as it goes; at the first
// failure it tells the user in a message box, puts the focus on that
// control with its text selected, and marks the run failed, after which
// every further step of the run does nothing. Members read before the
// failure keep their new values; a value outside its range has already been
// stored when its range check fails.
//
// Text members hold CP949 bytes; controls hold UTF-8. A character with no
// CP949 code reads as the ideographic space 0xA1 0xA1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lcdsim::plat {

class Dialog;

// The messages of a failed read.
constexpr char kNotAnIntegerMessage[] = "정수를 입력하십시오.";
// Formatted with the minimum and the maximum.
constexpr char kRangeMessageFormat[] = "%d에서 %d 사이의 정수를 입력하십시오.";

class DataExchange {
public:
    DataExchange(Dialog& dialog, bool saveAndValidate)
        : m_dialog(dialog), m_saveAndValidate(saveAndValidate) {}

    Dialog& TheDialog() const { return m_dialog; }
    bool SaveAndValidate() const { return m_saveAndValidate; }
    // True while the run goes on: writing, or reading with no failure yet.
    bool Active() const { return !m_failed; }
    bool Failed() const { return m_failed; }

    // Notes that `id` is the field being exchanged.
    void PrepareControl(int id) { m_lastControlId = id; }
    // Shows `message`, focuses the last prepared field and ends the run.
    void Fail(std::string_view message);

private:
    Dialog& m_dialog;
    bool m_saveAndValidate;
    bool m_failed = false;
    int m_lastControlId = 0;
};

void ExchangeInt(DataExchange& dx, int id, std::int32_t& value);
void ExchangeText(DataExchange& dx, int id, std::string& cp949);
// Reading only: checks the value just read against [minimum, maximum].
void ValidateRange(DataExchange& dx, std::int32_t value, std::int32_t minimum,
                   std::int32_t maximum);

// A signed decimal integer: optional spaces or tabs around it, an optional
// sign, one or more digits, and a value that fits 32 bits.
std::optional<std::int32_t> ParseDecimalInt(std::string_view text);

std::string RangeMessage(std::int32_t minimum, std::int32_t maximum);

}  // namespace plat

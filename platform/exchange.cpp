/*
 * Moves dialog fields between controls and members, with the direction and the failure state held
 * in the DataExchange passed to each step. An exchange function prepares its control before
 * anything can fail, because Fail focuses the control noted last. ValidateRange prepares none, so
 * it must come straight after the exchange of the value it checks.
 */
#include "platform/exchange.h"

#include <cstdio>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "lcd_util/blanks.h"
#include "lcd_util/cp949.h"
#include "platform/message_box.h"

namespace lcdsim::plat {

namespace {
// A control that is not found reads as empty text, which ExchangeInt then rejects as not an
// integer.
std::string ControlText(const DataExchange& dx, int id) {
    const Control* control = dx.TheDialog().FindControl(id);
    return control != nullptr ? control->GetWindowText() : std::string();
}

void SetControlText(DataExchange& dx, int id, std::string_view utf8) {
    if (Control* control = dx.TheDialog().FindControl(id)) control->SetWindowText(utf8);
}
}  // namespace

void DataExchange::Fail(std::string_view message) {
    ShowAppMessageBox(message, kBoxOk | kBoxIconWarning);
    if (Control* control = m_dialog.FindControl(m_lastControlId)) {
        control->SetFocus();
        control->SelectAllText();
    }
    m_failed = true;
}

std::optional<std::int32_t> ParseDecimalInt(std::string_view text) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Catches blank text and also a lone sign, which has just been stripped.
    if (text.empty()) return std::nullopt;
    // Widened before negating, since 2147483648 does not fit 32 bits. The negative limit is one
    // larger, so "-2147483648" parses while "2147483648" fails.
    const std::int64_t limit = negative ? -std::int64_t{INT32_MIN} : INT32_MAX;
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Checking after each digit keeps the magnitude small enough that the next multiplication
        // cannot overflow 64 bits, however long the text is.
        if (magnitude > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::string RangeMessage(std::int32_t minimum, std::int32_t maximum) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, kRangeMessageFormat, minimum, maximum);
    return buffer;
}

void ExchangeInt(DataExchange& dx, int id, std::int32_t& value) {
    if (!dx.Active()) return;
    dx.PrepareControl(id);
    if (!dx.SaveAndValidate()) {
        SetControlText(dx, id, std::to_string(value));
        return;
    }
    const std::optional<std::int32_t> parsed = ParseDecimalInt(ControlText(dx, id));
    if (!parsed) {
        dx.Fail(kNotAnIntegerMessage);
        return;
    }
    // Reached only after a successful parse, so bad text leaves the member as it was.
    value = *parsed;
}

void ExchangeText(DataExchange& dx, int id, std::string& cp949) {
    if (!dx.Active()) return;
    dx.PrepareControl(id);
    if (dx.SaveAndValidate())
        cp949 = Utf8ToCp949(ControlText(dx, id));
    else
        SetControlText(dx, id, Cp949ToUtf8(cp949));
}

void ValidateRange(DataExchange& dx, std::int32_t value, std::int32_t minimum,
                   std::int32_t maximum) {
    if (!dx.Active() || !dx.SaveAndValidate()) return;
    if (value < minimum || value > maximum) dx.Fail(RangeMessage(minimum, maximum));
}

}  // namespace plat

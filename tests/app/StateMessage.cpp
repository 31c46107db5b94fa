/*
 * Turns a document state into one line of words and reads such lines back. StateMessage writes
 * them; ToldStates splits the text into lines and hands the words after "state" to StateOfMessage,
 * which must read the fields in the order they were written.
 */
#include "StateMessage.h"

#include <sstream>

namespace {

constexpr char HexDigits[] = "0123456789abcdef";

std::string Hex(const std::string& bytes) {
    std::string hex;
    // Unsigned, since a negative char would give a negative index: byte 0xD0 becomes "d0".
    for (const unsigned char byte : bytes) {
        hex += HexDigits[byte >> 4];
        hex += HexDigits[byte & 15];
    }
    return hex;
}

int DigitValue(char digit) { return digit <= '9' ? digit - '0' : digit - 'a' + 10; }

std::string Bytes(const std::string& hex) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(DigitValue(hex[i]) * 16 + DigitValue(hex[i + 1]));
    return bytes;
}

TDocumentState StateOfMessage(std::istringstream& words) {
    TDocumentState state;
    words >> state.Caret.Line >> state.Caret.Byte >> state.EmptyStore;
    // The colon makes even an empty line a word: ":" is read, its first character dropped, and ""
    // stored.
    for (std::string line; words >> line;) state.Lines.push_back(Bytes(line.substr(1)));
    return state;
}

}  // namespace

std::string StateMessage(const TDocumentState& state) {
    std::string message = "state " + std::to_string(state.Caret.Line) + " " +
                          std::to_string(state.Caret.Byte) + " " + (state.EmptyStore ? "1" : "0");
    for (const std::string& line : state.Lines) message += " :" + Hex(line);
    return message;
}

std::vector<TDocumentState> ToldStates(const std::string& told) {
    std::vector<TDocumentState> states;
    std::istringstream messages(told);
    for (std::string message; std::getline(messages, message);) {
        // Reaching the end while reading means no newline closed the message, so it may be
        // incomplete.
        if (messages.eof()) break;
        std::istringstream words(message);
        std::string kind;
        if (words >> kind && kind == "state") states.push_back(StateOfMessage(words));
    }
    return states;
}

#include "SearchPattern.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "SearchErrors.h"

namespace {

// A match that backtracks this often, or a JIT stack this deep, means a
// pattern that would run for minutes on the text: the search stops and says
// so rather than freezing the window.
constexpr uint32_t MatchLimit = 10'000'000;
constexpr uint32_t DepthLimit = 1'000'000;
constexpr std::size_t JitStackStart = 64 * 1024;
constexpr std::size_t JitStackMax = 16 * 1024 * 1024;

// A word is a run of letters, their marks and digits, of any script.
constexpr std::string_view NotAfterWord = "(?<![\\p{L}\\p{M}\\p{N}])";
constexpr std::string_view NotBeforeWord = "(?![\\p{L}\\p{M}\\p{N}])";

// Every line end of a pasted pattern as the '\n' that joins lines.
std::string WithLineFeeds(std::string_view pattern) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        if (pattern[at] != '\r') {
            out += pattern[at];
            continue;
        }
        out += '\n';
        if (at + 1 < pattern.size() && pattern[at + 1] == '\n') ++at;
    }
    return out;
}

// A literal pattern written as a regular expression that means it: every
// ASCII character but a letter or a digit is escaped.
std::string Escaped(std::string_view literal) {
    std::string out;
    out.reserve(literal.size() * 2);
    for (const char c : literal) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n') {
            out += "\\n";
        } else if (byte == 0) {
            out += "\\x{0}";
        } else if (byte < 0x80 && !std::isalnum(byte)) {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

// PCRE2's own words for a fault are English; the bar speaks Russian, and
// names the faults a user makes most.
std::string FaultName(int code) {
    switch (code) {
        case PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS:
            return "не закрыта скобка «(»";
        case PCRE2_ERROR_UNMATCHED_CLOSING_PARENTHESIS:
            return "лишняя скобка «)»";
        case PCRE2_ERROR_MISSING_SQUARE_BRACKET:
            return "не закрыта скобка «[»";
        case PCRE2_ERROR_QUANTIFIER_INVALID:
            return "повторять нечего";
        case PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER:
        case PCRE2_ERROR_QUANTIFIER_TOO_BIG:
            return "неверный повтор";
        case PCRE2_ERROR_END_BACKSLASH:
            return "обратная косая черта в конце";
        case PCRE2_ERROR_CLASS_RANGE_ORDER:
            return "диапазон в обратном порядке";
        case PCRE2_ERROR_BAD_SUBPATTERN_REFERENCE:
        case PCRE2_ERROR_MISSING_NAME_TERMINATOR:
            return "ссылка на несуществующую группу";
        case PCRE2_ERROR_PATTERN_TOO_LARGE:
            return "выражение слишком длинное";
        default:
            return "ошибка в записи выражения";
    }
}

// What the bar says of a pattern PCRE2 refused. PCRE2 compiles a pattern into
// 64 KiB at most, which a plain pattern passes when it is a pasted text of
// some tens of thousands of characters: no expression is at fault then.
std::string FaultMessage(int code, int position, bool regex) {
    if (!regex && code == PCRE2_ERROR_PATTERN_TOO_LARGE) return "Образец поиска слишком длинный";
    return "Ошибка в регулярном выражении, позиция " + std::to_string(position) + ": " +
           FaultName(code);
}

}  // namespace

class TSearchPattern::TRegex {
  public:
    // regex: whether the pattern shown is a regular expression, or plain text
    // that source escapes.
    TRegex(std::string_view shown, const std::string& source, std::size_t sourceOffset,
           uint32_t options, bool regex) {
        int code = 0;
        PCRE2_SIZE offset = 0;
        fCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(source.data()), source.size(), options,
                              &code, &offset, nullptr);
        if (!fCode) {
            const std::size_t inShown = offset > sourceOffset ? offset - sourceOffset : 0;
            const int position = PositionInPattern(shown, inShown);
            throw ESearchPattern(FaultMessage(code, position, regex), position);
        }
        // Without a JIT the interpreter matches the same, only slower.
        pcre2_jit_compile(fCode, PCRE2_JIT_COMPLETE | PCRE2_JIT_PARTIAL_HARD);
        fContext = pcre2_match_context_create(nullptr);
        fStack = pcre2_jit_stack_create(JitStackStart, JitStackMax, nullptr);
        fData = pcre2_match_data_create_from_pattern(fCode, nullptr);
        if (!fContext || !fStack || !fData) {
            Release();
            throw std::bad_alloc();
        }
        pcre2_set_match_limit(fContext, MatchLimit);
        pcre2_set_depth_limit(fContext, DepthLimit);
        pcre2_jit_stack_assign(fContext, nullptr, fStack);
    }
    ~TRegex() { Release(); }
    TRegex(const TRegex&) = delete;
    TRegex& operator=(const TRegex&) = delete;

    int GroupCount() const { return static_cast<int>(Info(PCRE2_INFO_CAPTURECOUNT)); }
    int Lookbehind() const { return static_cast<int>(Info(PCRE2_INFO_MAXLOOKBEHIND)); }

    TFound Find(std::string_view subject, std::size_t from, bool more) const {
        const uint32_t options = PCRE2_NOTEMPTY | (more ? PCRE2_PARTIAL_HARD : 0);
        const int result = pcre2_match(fCode, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                                       subject.size(), from, options, fData, fContext);
        const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(fData);
        if (result >= 0) return {TFound::Match, vector[0], vector[1]};
        if (result == PCRE2_ERROR_PARTIAL) return {TFound::Partial, vector[0], vector[1]};
        if (result == PCRE2_ERROR_NOMATCH) return {};
        if (result == PCRE2_ERROR_MATCHLIMIT || result == PCRE2_ERROR_DEPTHLIMIT ||
            result == PCRE2_ERROR_HEAPLIMIT || result == PCRE2_ERROR_JIT_STACKLIMIT)
            throw ESearchLimit("Выражение слишком сложно для этого текста: поиск остановлен");
        if (result == PCRE2_ERROR_NOMEMORY) throw std::bad_alloc();
        throw ESearchLimit("Поиск остановлен: ошибка сопоставления " + std::to_string(result));
    }

    std::span<const std::size_t> Groups() const {
        return {pcre2_get_ovector_pointer(fData), 2 * pcre2_get_ovector_count(fData)};
    }

  private:
    uint32_t Info(uint32_t what) const {
        uint32_t value = 0;
        pcre2_pattern_info(fCode, what, &value);
        return value;
    }
    void Release() {
        pcre2_match_data_free(fData);
        pcre2_jit_stack_free(fStack);
        pcre2_match_context_free(fContext);
        pcre2_code_free(fCode);
    }

    pcre2_code* fCode = nullptr;
    pcre2_match_context* fContext = nullptr;
    pcre2_jit_stack* fStack = nullptr;
    pcre2_match_data* fData = nullptr;
};

TSearchPattern::TSearchPattern(std::string_view utf8Pattern, TSearchOptions options,
                               TTextEncoding encoding)
    : fOptions(options), fEncoding(encoding) {
    const std::string pattern = WithLineFeeds(utf8Pattern);
    fEmpty = pattern.empty();
    if (fEmpty) return;
    fMayCrossLines = options.Regex || pattern.find('\n') != std::string::npos;
    const bool bytewise =
        !fMayCrossLines && options.MatchCase && !options.WholeWords && !IsSingleByte(encoding);
    if (bytewise) {
        fLiteral = pattern;
        return;
    }
    const uint32_t compileOptions = PCRE2_UTF | PCRE2_UCP | PCRE2_MULTILINE |
                                    PCRE2_MATCH_INVALID_UTF |
                                    (options.MatchCase ? 0 : PCRE2_CASELESS);
    std::string body = options.Regex ? pattern : Escaped(pattern);
    if (options.Regex && options.WholeWords) {
        // Compiled alone first, so that a fault is reported where the user
        // made it and the pattern's brackets are known to balance before
        // the word test goes around it.
        TRegex(pattern, body, 0, compileOptions, true);
    }
    if (!options.WholeWords) {
        fRegex = std::make_unique<TRegex>(pattern, body, 0, compileOptions, options.Regex);
    } else {
        // \E ends a \Q the pattern may leave open, so the word test stays a test.
        const std::string prefix = std::string(NotAfterWord) + "(?:";
        const std::string source = prefix + body + "\\E)" + std::string(NotBeforeWord);
        fRegex =
            std::make_unique<TRegex>(pattern, source, prefix.size(), compileOptions, options.Regex);
    }
    fGroupCount = fRegex->GroupCount();
    fLookbehind = fRegex->Lookbehind();
}

TSearchPattern::~TSearchPattern() = default;

TSearchPattern::TFound TSearchPattern::Find(std::string_view subject, std::size_t from,
                                            bool more) const {
    return fRegex->Find(subject, from, more);
}

std::span<const std::size_t> TSearchPattern::Groups() const { return fRegex->Groups(); }

/*
 * Works out which identifiers C-like source code reaches from an entry function, and which
 * stretches of text belong to functions the walk never visits. Scan passes over the text once,
 * filing each identifier under the function body that holds it or in a global set, and noting
 * where each function begins and ends. Reach then follows names from body to body, so it has to
 * run after Scan, since a function may use one defined later. Matching is by name alone: overloads
 * share one entry, and any mention counts as a use.
 */
#include "platform/d3dx/effect/effect_code_scan.h"

#include <cctype>
#include <map>

namespace {

// The casts matter: the ctype functions are undefined for negative values, which a plain char
// above 127 can have.
bool IsIdentStart(char ch) { return std::isalpha((unsigned char)ch) || ch == '_'; }
bool IsIdentChar(char ch) { return std::isalnum((unsigned char)ch) || ch == '_'; }

// Walks the code once, sorting identifiers into function bodies and the rest.
class CCodeScanner {
public:
    void Scan(const std::string& text) {
        size_t i = 0;
        bool lineStart = true;
        while (i < text.size()) {
            char ch = text[i];
            if (m_bInBlockComment) {
                size_t end = text.find("*/", i);
                // An unclosed comment swallows the rest of the text, so nothing after it is
                // recorded.
                if (end == std::string::npos) return;
                m_bInBlockComment = false;
                i = end + 2;
            } else if (ch == '\n') {
                lineStart = true;
                ++i;
            } else if (std::isspace((unsigned char)ch)) {
                ++i;
            } else if (text.compare(i, 2, "//") == 0) {
                i = SkipLine(text, i);
            } else if (text.compare(i, 2, "/*") == 0) {
                m_bInBlockComment = true;
                i += 2;
            } else if (ch == '#' && lineStart) {
                size_t end = SkipLine(text, i);
                // Names in a directive count as global, macro bodies included, so whatever a macro
                // mentions is treated as reached.
                AddIdentifiers(text.substr(i, end - i), m_global);
                i = end;
                // Keeps a directive between functions out of the next function's span.
                if (m_nBraces == 0) m_statementStart = i;
            } else if (IsIdentStart(ch)) {
                size_t start = i;
                while (i < text.size() && IsIdentChar(text[i])) ++i;
                Identifier(text.substr(start, i - start));
                lineStart = false;
            } else if (std::isdigit((unsigned char)ch)) {
                while (i < text.size() && (IsIdentChar(text[i]) || text[i] == '.')) ++i;
                // The literal was consumed whole, so the letters in 0x1F or 1.0e5f are not taken
                // for identifiers.
                m_lastWasCloseParen = false;
                lineStart = false;
            } else {
                Punctuation(ch, i);
                ++i;
                lineStart = false;
            }
        }
    }

    EffectCodeReach Reach(const std::string& entry) const {
        EffectCodeReach reach;
        std::set<std::string>& reached = reach.identifiers;
        // Every name outside function bodies is included from the start, among them the names and
        // parameters of functions that are never visited.
        reached = m_global;
        std::set<std::string> visited;
        std::vector<std::string> queue = {entry};
        while (!queue.empty()) {
            std::string name = queue.back();
            queue.pop_back();
            auto body = m_bodies.find(name);
            // The insert comes first, so a name is marked visited even without a recorded body. It
            // also drops names queued twice and ends cycles of functions that mention each other.
            if (!visited.insert(name).second || body == m_bodies.end()) continue;
            for (const std::string& id : body->second) {
                reached.insert(id);
                if (m_bodies.count(id) && !visited.count(id)) queue.push_back(id);
            }
        }
        for (const FunctionSpan& span : m_spans) {
            if (!visited.count(span.name)) reach.unreachable.emplace_back(span.begin, span.end);
        }
        return reach;
    }

private:
    // The end of the line at i, following backslash continuations.
    static size_t SkipLine(const std::string& text, size_t i) {
        for (;;) {
            size_t end = text.find('\n', i);
            if (end == std::string::npos) return text.size();
            // Steps back over the \r of a \r\n ending, so that a backslash before it still
            // continues the line.
            size_t last = end > 0 && text[end - 1] == '\r' ? end - 1 : end;
            if (last == 0 || text[last - 1] != '\\') return end;
            i = end + 1;
        }
    }

    static void AddIdentifiers(const std::string& text, std::set<std::string>& out) {
        for (size_t i = 0; i < text.size();) {
            // The look at the previous character keeps the x of 0x1F from starting an identifier.
            if (IsIdentStart(text[i]) && (i == 0 || !IsIdentChar(text[i - 1]))) {
                size_t start = i;
                while (i < text.size() && IsIdentChar(text[i])) ++i;
                out.insert(text.substr(start, i - start));
            } else {
                ++i;
            }
        }
    }

    void Identifier(const std::string& id) {
        m_lastWasCloseParen = false;
        if (m_nBraces > 0 && !m_function.empty()) {
            m_bodies[m_function].insert(id);
        } else {
            m_global.insert(id);
            // Parameter names sit inside parentheses and so cannot replace the function's name: in
            // "float f(float a)" the '(' finds f.
            if (m_nBraces == 0 && m_nParens == 0) m_lastIdentifier = id;
        }
    }

    void Punctuation(char ch, size_t at) {
        bool closeParen = false;
        switch (ch) {
            case '(':
                if (m_nBraces == 0 && m_nParens == 0) m_candidate = m_lastIdentifier;
                ++m_nParens;
                break;
            case ')':
                if (m_nParens > 0) --m_nParens;
                closeParen = true;
                break;
            case ';':
                if (m_nBraces == 0) {
                    m_candidate.clear();
                    m_statementStart = at + 1;
                }
                break;
            case '{':
                // Only a '{' whose previous token is ')' opens a function body. After "struct S"
                // the name stays empty, and the names in the block are filed as global.
                if (m_nBraces == 0) m_function = m_lastWasCloseParen ? m_candidate : std::string();
                ++m_nBraces;
                break;
            case '}':
                if (m_nBraces > 0 && --m_nBraces == 0) {
                    // The span is half-open and starts right after the previous statement, so it
                    // takes in the return type. In "float a; float f(){b;}" the ';' at 7 sets the
                    // start to 8, and the '}' at 21 gives 8 to 22.
                    if (!m_function.empty()) m_spans.push_back({m_function, m_statementStart, at + 1});
                    m_function.clear();
                    m_statementStart = at + 1;
                }
                break;
            default: break;
        }
        m_lastWasCloseParen = closeParen;
    }

    struct FunctionSpan {
        std::string name;
        size_t begin, end;
    };

    std::set<std::string> m_global;
    std::vector<FunctionSpan> m_spans;
    size_t m_statementStart = 0;
    std::map<std::string, std::set<std::string>> m_bodies;
    std::string m_lastIdentifier, m_candidate, m_function;
    int m_nBraces = 0, m_nParens = 0;
    bool m_lastWasCloseParen = false;
    bool m_bInBlockComment = false;
};

}  // namespace

EffectCodeReach ScanReachableCode(const std::string& code, const std::string& entry) {
    CCodeScanner scanner;
    scanner.Scan(code);
    return scanner.Reach(entry);
}

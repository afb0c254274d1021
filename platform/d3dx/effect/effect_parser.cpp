// Sections: tokenising directive lines; code and includes; parameters; variants and
// techniques; the checks and register assignment after the last line.
#include "platform/d3dx/effect/effect_parser.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/d3dx/effect/effect_states.h"

namespace {

// The casts to unsigned char matter: the ctype functions have undefined behaviour for negative
// values, which plain char can hold for non-ASCII bytes.
bool IsIdentifier(const std::string& s) {
    if (s.empty() || !(std::isalpha((unsigned char)s[0]) || s[0] == '_')) return false;
    for (char ch : s) {
        if (!(std::isalnum((unsigned char)ch) || ch == '_')) return false;
    }
    return true;
}

// Names the generated GLSL uses itself.
bool IsReservedName(const std::string& s) {
    static const std::set<std::string> kReserved = {"main", "c",   "vc",  "oC0", "oC1", "oC2", "oC3", "t0", "t1",
                                                    "t2",   "t3",  "t4",  "t5",  "t6",  "t7",  "t8",  "t9", "t10",
                                                    "t11",  "t12", "t13", "t14", "t15", "v0",  "v1"};
    if (kReserved.count(s) || s.compare(0, 3, "gl_") == 0 || s.compare(0, 2, "a_") == 0) return true;
    // An 's' followed by digits only is reserved: "s0" and "s12" are, while "s" and "s1a" are
    // free.
    if (s.size() >= 2 && s[0] == 's') {
        return s.find_first_not_of("0123456789", 1) == std::string::npos;
    }
    return false;
}

// Whitespace-separated tokens up to a "//" comment; ':' stands alone; "..." is one token
// (quotes kept). False for an unterminated quote.
bool Tokenise(const std::string& line, std::vector<std::string>* pTokens) {
    // "technique Water:Fog A=1" gives "technique", "Water", ":", "Fog" and "A=1", so the spacing
    // around ':' does not matter. A "//" counts as a comment only where a new token would start.
    pTokens->clear();
    size_t i = 0;
    while (i < line.size()) {
        char ch = line[i];
        if (std::isspace((unsigned char)ch)) {
            ++i;
        } else if (ch == '/' && i + 1 < line.size() && line[i + 1] == '/') {
            break;
        } else if (ch == ':') {
            pTokens->push_back(":");
            ++i;
        } else if (ch == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) return false;
            pTokens->push_back(line.substr(i, end + 1 - i));
            i = end + 1;
        } else {
            size_t start = i;
            while (i < line.size() && !std::isspace((unsigned char)line[i]) && line[i] != ':' && line[i] != '"') ++i;
            pTokens->push_back(line.substr(start, i - start));
        }
    }
    return true;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The "<=" lets the loop run once more at the end of the text, so an empty text gives one
    // empty line and a last line without '\n' is kept.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    // A final '\n' ends the last line and does not start another: "a\nb\n" yields "a", "b" and "",
    // and the "" is dropped here.
    if (!text.empty() && text.back() == '\n') lines.pop_back();
    return lines;
}

// One row of the table that ParseParameter searches by type name.
struct ParamTypeName {
    const char* name;
    EffectParamType type;
    UINT registers;  // per element
    bool arrays;
};

// Every numeric element takes at least one whole register, even a single float or bool, and both
// matrix types take four. Textures take none because AssignRegisters gives them a sampler stage
// instead.
const ParamTypeName kParamTypes[] = {
    {"float", EffectParamType::Float, 1, true},
    {"float2", EffectParamType::Float2, 1, true},
    {"float3", EffectParamType::Float3, 1, true},
    {"float4", EffectParamType::Float4, 1, true},
    {"int", EffectParamType::Int, 1, true},
    {"bool", EffectParamType::Bool, 1, true},
    {"float4x3", EffectParamType::Float4x3, 4, false},
    {"float4x4", EffectParamType::Float4x4, 4, false},
    {"texture2D", EffectParamType::Texture2D, 0, false},
    {"textureCUBE", EffectParamType::TextureCube, 0, false},
    {"textureCUBEFaces", EffectParamType::TextureCubeFaces, 0, false},
};

// None holds until the first '@' line; before that only blank and comment lines are accepted.
enum class Section { None, Parameters, Shared, Vertex, Pixel, Variants, Technique };

// One line of a variant set. An empty suffix is allowed and yields a technique with just the base
// name.
struct Variant {
    std::string suffix;
    std::vector<EffectDefine> defines;
};

// A technique declaration before its variants are made.
struct PendingTechnique {
    EffectTechnique base;
    const std::vector<Variant>* variants = nullptr;  // null: just the base name
};

// Parses one effect and is then done. Each line goes to the handler of the open section; a
// technique is collected in m_pending and expanded into its variants when the next '@' line or the
// end of the text closes it. The loader and the description are held by reference and must outlive
// the object.
class CEffectParser {
public:
    CEffectParser(const std::string& fileName, const EffectIncludeLoader& loader, EffectDesc* pDesc)
        : m_loader(loader), m_desc(*pDesc) {
        // The effect file has to be entry 0: the two-argument Fail and the code lines of the main
        // text refer to it by that index.
        m_desc.files.push_back(fileName);
    }

    bool Parse(const std::string& text, std::string* pError) {
        // The order matters. FinishTechnique closes the last technique, which no '@' line follows,
        // and CheckPasses runs after all code is in, so a function may stand below the technique
        // that names it. The first failing step stops the chain and its message is reported.
        bool ok = ParseText(text) && FinishTechnique() && CheckPasses() && AssignRegisters();
        if (!ok) *pError = m_error;
        return ok;
    }

private:
    // Builds messages of the form "water.fx(12): reason" and returns false, so that callers can
    // write "return Fail(...)".
    bool Fail(int file, int line, const std::string& reason) {
        m_error = m_desc.files[file] + "(" + std::to_string(line) + "): " + reason;
        return false;
    }
    bool Fail(int line, const std::string& reason) { return Fail(0, line, reason); }

    bool ParseText(const std::string& text) {
        // Text passed in from memory has not been through the size check of a file read, so the
        // limit is applied here too.
        if (text.size() > kEffectMaxFileBytes) return Fail(1, "file too large");
        if (text.find('\0') != std::string::npos) return Fail(1, "file holds a NUL byte");
        std::vector<std::string> lines = SplitLines(text);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!ParseLine((int)i + 1, lines[i])) return false;
        }
        return true;
    }

    bool ParseLine(int line, const std::string& text) {
        // Tested before anything else, so an '@' in the first column ends a code section as well.
        // An indented '@' does not open a section.
        if (!text.empty() && text[0] == '@') return OpenSection(line, text);
        // Code lines must not reach the tokeniser: quotes and ':' have no special meaning in them,
        // and blank lines have to be kept for the line numbers to stay right.
        if (std::vector<EffectCodeChunk>* code = CodeOfSection()) return AppendCode(*code, 0, line, text, 0);
        std::vector<std::string> tokens;
        if (!Tokenise(text, &tokens)) return Fail(line, "unterminated quote");
        if (tokens.empty()) return true;
        switch (m_section) {
            case Section::Parameters: return ParseParameter(line, tokens);
            case Section::Variants: return ParseVariant(line, tokens);
            case Section::Technique: return ParsePass(line, tokens);
            // Only Section::None gets here, since the code sections have returned above.
            default: return Fail(line, "text outside a section");
        }
    }

    // Gives the chunk list of the open code section, or null when the section holds directives. A
    // section opened again adds to the same list.
    std::vector<EffectCodeChunk>* CodeOfSection() {
        switch (m_section) {
            case Section::Shared: return &m_desc.sharedCode;
            case Section::Vertex: return &m_desc.vertexCode;
            case Section::Pixel: return &m_desc.pixelCode;
            default: return nullptr;
        }
    }

    // -- sections --

    bool OpenSection(int line, const std::string& text) {
        // Any '@' line ends the technique before it. This must come first, because OpenTechnique
        // overwrites m_pending.
        if (!FinishTechnique()) return false;
        std::vector<std::string> tokens;
        if (!Tokenise(text.substr(1), &tokens)) return Fail(line, "unterminated quote");
        if (tokens.empty()) return Fail(line, "section name missing after '@'");
        const std::string& name = tokens[0];
        // Cleared for "variants", which checks its own argument; "technique" returns before the
        // test below.
        bool needsNoArgument = true;
        if (name == "parameters") {
            m_section = Section::Parameters;
        } else if (name == "shared") {
            m_section = Section::Shared;
        } else if (name == "vertex") {
            m_section = Section::Vertex;
        } else if (name == "pixel") {
            m_section = Section::Pixel;
        } else if (name == "variants") {
            m_section = Section::Variants;
            needsNoArgument = false;
            if (tokens.size() != 2 || !IsIdentifier(tokens[1])) return Fail(line, "expected \"@variants NAME\"");
            if (m_variantSets.count(tokens[1])) return Fail(line, "variant set \"" + tokens[1] + "\" declared twice");
            // operator[] creates the empty set. Elements of a std::map do not move when others are
            // added, so the pointer stays good.
            m_currentVariants = &m_variantSets[tokens[1]];
        } else if (name == "technique") {
            m_section = Section::Technique;
            return OpenTechnique(line, tokens);
        } else {
            return Fail(line, "unknown section \"@" + name + "\"");
        }
        if (needsNoArgument && tokens.size() != 1) return Fail(line, "unexpected text after \"@" + name + "\"");
        return true;
    }

    // -- code and includes --

    bool AppendCode(std::vector<EffectCodeChunk>& code, int file, int line, const std::string& text, int depth) {
        std::string name;
        switch (ParseIncludeLine(text, &name)) {
            case IncludeLine::None: break;
            case IncludeLine::Malformed: return Fail(file, line, "expected #include \"name\"");
            case IncludeLine::Include: return Include(code, file, line, name, depth);
        }
        if (code.empty() || code.back().file != file || code.back().firstLine + code.back().lineCount != line) {
            EffectCodeChunk chunk;
            chunk.file = file;
            chunk.firstLine = line;
            code.push_back(chunk);
        }
        // SplitLines removed the line ending, so each line gets exactly one '\n' again, including
        // a last line that had none.
        code.back().text += text;
        code.back().text += '\n';
        ++code.back().lineCount;
        return true;
    }

    // Malformed is kept apart from None so that a faulty include is reported and not passed on as
    // code.
    enum class IncludeLine { None, Malformed, Include };

    static IncludeLine ParseIncludeLine(const std::string& text, std::string* pName) {
        size_t i = text.find_first_not_of(" \t");
        if (i == std::string::npos || text[i] != '#') return IncludeLine::None;
        i = text.find_first_not_of(" \t", i + 1);
        // Other preprocessor lines, such as #define, stay in the code as they are. Blanks may
        // stand before and after the '#'.
        if (i == std::string::npos || text.compare(i, 7, "include") != 0) return IncludeLine::None;
        i = text.find_first_not_of(" \t", i + 7);
        // Only the quoted form is accepted; an include in angle brackets ends up here as
        // malformed.
        if (i == std::string::npos || text[i] != '"') return IncludeLine::Malformed;
        size_t end = text.find('"', i + 1);
        if (end == std::string::npos || end == i + 1) return IncludeLine::Malformed;
        // After the closing quote only blanks or a "//" comment may follow.
        size_t rest = text.find_first_not_of(" \t", end + 1);
        if (rest != std::string::npos && text.compare(rest, 2, "//") != 0) return IncludeLine::Malformed;
        *pName = text.substr(i + 1, end - i - 1);
        return IncludeLine::Include;
    }

    // Calls AppendCode for each line of the file, which calls back here for nested includes.
    // Nothing filters repeats: a file included twice is added twice, under two file indices.
    bool Include(std::vector<EffectCodeChunk>& code, int file, int line, const std::string& name, int depth) {
        // Depth is 0 for includes in the effect file itself and grows by one per level, so a file
        // that includes itself ends here with an error.
        if (depth >= kEffectMaxIncludeDepth) return Fail(file, line, "includes nested too deeply");
        // The list also holds the effect file, hence ">": with kEffectMaxIncludedFiles includes
        // loaded its size is one more than the limit, and the next include fails.
        if (m_desc.files.size() > kEffectMaxIncludedFiles) return Fail(file, line, "too many included files");
        std::string path, text, reason;
        // The loader gets the path of the including file, so that it can resolve the name relative
        // to it. An unset loader makes every include fail with "not found".
        if (!m_loader || !m_loader(name, m_desc.files[file], &path, &text, &reason)) {
            return Fail(file, line, "cannot include \"" + name + "\": " + (reason.empty() ? "not found" : reason));
        }
        // The loader is supplied by the caller, so the limits set for the main text are checked
        // again on what it returns.
        if (text.size() > kEffectMaxFileBytes) return Fail(file, line, "included file \"" + name + "\" too large");
        if (text.find('\0') != std::string::npos) {
            return Fail(file, line, "included file \"" + name + "\" holds a NUL byte");
        }
        // The index is taken before the path is added, and the path is added before the lines are
        // read, because Fail needs the entry to name the file in an error.
        int included = (int)m_desc.files.size();
        m_desc.files.push_back(path);
        std::vector<std::string> lines = SplitLines(text);
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!AppendCode(code, included, (int)i + 1, lines[i], depth + 1)) return false;
        }
        return true;
    }

    // -- parameters --

    bool ParseParameter(int line, const std::vector<std::string>& tokens) {
        const ParamTypeName* type = nullptr;
        for (const ParamTypeName& t : kParamTypes) {
            if (tokens[0] == t.name) type = &t;
        }
        if (!type) return Fail(line, "unknown parameter type \"" + tokens[0] + "\"");
        if (tokens.size() < 2) return Fail(line, "parameter name missing");
        EffectParam param;
        param.type = type->type;
        param.line = line;
        std::string name = tokens[1];
        // The size has to be joined to the name, as in "Bones[20]"; a blank in between would make
        // it a separate token.
        size_t bracket = name.find('[');
        if (bracket != std::string::npos) {
            if (!type->arrays) return Fail(line, std::string("no arrays of ") + type->name);
            std::string count = name.substr(bracket + 1);
            // For "Bones[20]" count is "20]": its first non-digit is at index 2, which is also the
            // last character. An empty size, "[]", fails the length test.
            if (count.size() < 2 || count.back() != ']' || count.find_first_not_of("0123456789") != count.size() - 1) {
                return Fail(line, "bad array size in \"" + name + "\"");
            }
            param.elements = (UINT)std::strtoul(count.c_str(), nullptr, 10);
            // At most three digits and the bracket are accepted, which also rules out numbers too
            // large for strtoul. Zero is refused because elements == 0 means "not an array".
            if (count.size() > 4 || param.elements == 0 || param.elements > kEffectMaxRegisters) {
                return Fail(line, "array size out of range in \"" + name + "\"");
            }
            name.resize(bracket);
        }
        if (!IsIdentifier(name)) return Fail(line, "bad parameter name \"" + name + "\"");
        if (IsReservedName(name)) return Fail(line, "parameter name \"" + name + "\" is reserved");
        for (const EffectParam& p : m_desc.params) {
            if (p.name == name) return Fail(line, "parameter \"" + name + "\" declared twice");
        }
        param.name = name;
        // A plain parameter counts as one element: a float4x4 needs 4 * 1 = 4 registers, a
        // float[8] needs 1 * 8 = 8, a texture 0.
        param.registerCount = type->registers * (param.elements ? param.elements : 1);
        for (size_t i = 2; i < tokens.size(); ++i) {
            // Only textures may be followed by State=Value tokens; numeric parameters take no
            // initial value.
            if (!IsTextureParam(param.type)) return Fail(line, "unexpected text after parameter \"" + name + "\"");
            std::string key, value;
            if (!SplitAssignment(tokens[i], &key, &value))
                return Fail(line, "expected State=Value, not \"" + tokens[i] + "\"");
            EffectState state;
            std::string reason;
            if (!ParseSamplerState(key, value, &state, &reason)) return Fail(line, reason);
            param.samplerStates.push_back(state);
        }
        m_desc.params.push_back(param);
        return true;
    }

    // Splits at the first '=', so "A=B=C" gives "A" and "B=C". Both sides must be non-empty.
    static bool SplitAssignment(const std::string& token, std::string* pKey, std::string* pValue) {
        size_t eq = token.find('=');
        if (eq == std::string::npos || eq == 0 || eq + 1 == token.size()) return false;
        *pKey = token.substr(0, eq);
        *pValue = token.substr(eq + 1);
        return true;
    }

    bool ParseDefine(int line, const std::string& token, EffectDefine* pDefine) {
        size_t eq = token.find('=');
        // Without '=' eq is npos and substr takes the whole token: "FOG" defines FOG as "1".
        // "FOG=" is refused for its empty value.
        pDefine->first = token.substr(0, eq);
        pDefine->second = eq == std::string::npos ? "1" : token.substr(eq + 1);
        if (!IsIdentifier(pDefine->first) || pDefine->second.empty()) {
            return Fail(line, "expected DEFINE or DEFINE=VALUE, not \"" + token + "\"");
        }
        return true;
    }

    // -- variants and techniques --

    bool ParseVariant(int line, const std::vector<std::string>& tokens) {
        const std::string& quoted = tokens[0];
        // Tokenise returns a quoted token only with its closing quote, so cutting one character
        // from each end leaves the suffix.
        if (quoted.size() < 2 || quoted.front() != '"') return Fail(line, "expected a quoted variant suffix");
        Variant variant;
        variant.suffix = quoted.substr(1, quoted.size() - 2);
        // The suffix is appended to a name, so it may begin with a digit. The "x" in front lets
        // "2" pass the identifier test, while "-2" still fails.
        if (!variant.suffix.empty() && !IsIdentifier("x" + variant.suffix)) {
            return Fail(line, "bad variant suffix \"" + variant.suffix + "\"");
        }
        // Two equal suffixes would produce two techniques of the same name.
        for (const Variant& v : *m_currentVariants) {
            if (v.suffix == variant.suffix) return Fail(line, "variant \"" + variant.suffix + "\" listed twice");
        }
        if (m_currentVariants->size() >= kEffectMaxVariants) return Fail(line, "too many variants");
        for (size_t i = 1; i < tokens.size(); ++i) {
            EffectDefine define;
            if (!ParseDefine(line, tokens[i], &define)) return false;
            variant.defines.push_back(define);
        }
        m_currentVariants->push_back(variant);
        return true;
    }

    bool OpenTechnique(int line, const std::vector<std::string>& tokens) {
        if (tokens.size() < 2 || !IsIdentifier(tokens[1])) return Fail(line, "expected \"@technique NAME\"");
        // Starts from an empty record, so that no passes, defines or variant set carry over from
        // the technique before.
        m_pending = PendingTechnique();
        m_pending.base.name = tokens[1];
        m_pending.base.line = line;
        size_t i = 2;
        if (i < tokens.size() && tokens[i] == ":") {
            if (i + 1 >= tokens.size()) return Fail(line, "variant set name missing after ':'");
            // The set must stand above the technique in the file; the lookup is made at once.
            auto set = m_variantSets.find(tokens[i + 1]);
            if (set == m_variantSets.end()) return Fail(line, "unknown variant set \"" + tokens[i + 1] + "\"");
            // FinishTechnique makes one technique per variant, so an empty set would make this one
            // vanish without a message.
            if (set->second.empty()) return Fail(line, "variant set \"" + tokens[i + 1] + "\" is empty");
            // Points into m_variantSets. The technique is finished at the next '@' line, before
            // another set can be opened.
            m_pending.variants = &set->second;
            i += 2;
        }
        // Defines on the technique line go into the base and so reach every variant made from it.
        for (; i < tokens.size(); ++i) {
            EffectDefine define;
            if (!ParseDefine(line, tokens[i], &define)) return false;
            m_pending.base.defines.push_back(define);
        }
        m_bPending = true;
        return true;
    }

    bool ParsePass(int line, const std::vector<std::string>& tokens) {
        if (tokens[0] != "pass") return Fail(line, "expected \"pass\", not \"" + tokens[0] + "\"");
        if (m_pending.base.passes.size() >= kEffectMaxPasses) return Fail(line, "too many passes");
        EffectPass pass;
        pass.line = line;
        for (size_t i = 1; i < tokens.size(); ++i) {
            std::string key, value;
            if (!SplitAssignment(tokens[i], &key, &value))
                return Fail(line, "expected Key=Value, not \"" + tokens[i] + "\"");
            // These two keys name shader functions; every other key is handed to ParseRenderState.
            // A key left out keeps its function name empty, which selects the fixed-function path.
            if (key == "vertex" || key == "pixel") {
                if (!IsIdentifier(value)) return Fail(line, "bad function name \"" + value + "\"");
                (key == "vertex" ? pass.vertexFunction : pass.pixelFunction) = value;
                continue;
            }
            EffectState state;
            std::string reason;
            if (!ParseRenderState(key, value, &state, &reason)) return Fail(line, reason);
            // States are stored in the order written, and repeated ones are kept.
            pass.renderStates.push_back(state);
        }
        m_pending.base.passes.push_back(pass);
        return true;
    }

    bool FinishTechnique() {
        // With nothing pending this does nothing, so it can be called at every '@' line and again
        // at the end.
        if (!m_bPending) return true;
        m_bPending = false;
        const EffectTechnique& base = m_pending.base;
        if (base.passes.empty()) return Fail(base.line, "technique \"" + base.name + "\" has no pass");
        // One variant with an empty suffix and no defines, so that a technique without a set goes
        // through the same loop.
        static const std::vector<Variant> kPlain(1);
        for (const Variant& variant : m_pending.variants ? *m_pending.variants : kPlain) {
            EffectTechnique technique = base;
            technique.name += variant.suffix;
            // The technique's own defines come first, then those of the variant.
            technique.defines.insert(technique.defines.end(), variant.defines.begin(), variant.defines.end());
            // Checked on the full name: "Water" with the suffix "_Fog" clashes with a separate
            // technique "Water_Fog".
            if (!m_techniqueNames.insert(technique.name).second) {
                return Fail(base.line, "technique \"" + technique.name + "\" declared twice");
            }
            // The limit counts techniques after expansion, so one declaration with ten variants
            // uses ten.
            if (m_desc.techniques.size() >= kEffectMaxTechniques) return Fail(base.line, "too many techniques");
            m_desc.techniques.push_back(technique);
        }
        return true;
    }

    // -- after the last line --

    static bool DefinesFunction(const std::vector<EffectCodeChunk>& code, const std::string& name) {
        for (const EffectCodeChunk& chunk : code) {
            for (size_t at = chunk.text.find(name); at != std::string::npos; at = chunk.text.find(name, at + 1)) {
                // Keeps "Shade" from matching inside "PreShade(". A longer name such as
                // "ShadeAll(" is ruled out below, where the next character is not '('.
                bool startsToken = at == 0 ||
                                   !(std::isalnum((unsigned char)chunk.text[at - 1]) || chunk.text[at - 1] == '_');
                size_t next = chunk.text.find_first_not_of(" \t", at + name.size());
                if (startsToken && next != std::string::npos && chunk.text[next] == '(') return true;
            }
        }
        return false;
    }

    bool CheckPasses() {
        if (m_desc.techniques.empty()) return Fail(1, "no technique");
        for (const EffectTechnique& technique : m_desc.techniques) {
            for (const EffectPass& pass : technique.passes) {
                // An empty name needs no function. Otherwise the function may stand in the code of
                // its own stage or in the shared code, but not in that of the other stage only.
                if (!pass.vertexFunction.empty() && !DefinesFunction(m_desc.vertexCode, pass.vertexFunction) &&
                    !DefinesFunction(m_desc.sharedCode, pass.vertexFunction)) {
                    return Fail(pass.line, "vertex function \"" + pass.vertexFunction + "\" not found");
                }
                if (!pass.pixelFunction.empty() && !DefinesFunction(m_desc.pixelCode, pass.pixelFunction) &&
                    !DefinesFunction(m_desc.sharedCode, pass.pixelFunction)) {
                    return Fail(pass.line, "pixel function \"" + pass.pixelFunction + "\" not found");
                }
            }
        }
        return true;
    }

    // Numbers are given out in the order of declaration, so moving a parameter changes its
    // register or stage and those after it. For float4x4, float[8] and float3 the first registers
    // are 0, 4 and 12, and the total is 13.
    bool AssignRegisters() {
        UINT nextRegister = 0, nextStage = 0;
        for (EffectParam& param : m_desc.params) {
            if (IsTextureParam(param.type)) {
                if (nextStage >= kEffectMaxSamplers) return Fail(param.line, "more than 16 textures");
                param.samplerStage = nextStage++;
            } else {
                // nextRegister never exceeds the limit, so this subtraction cannot wrap, and a
                // parameter that exactly fills the remaining registers still fits.
                if (param.registerCount > kEffectMaxRegisters - nextRegister) {
                    return Fail(param.line, "parameters need more than " + std::to_string(kEffectMaxRegisters) +
                                                " constant registers");
                }
                param.firstRegister = nextRegister;
                nextRegister += param.registerCount;
            }
        }
        m_desc.registerCount = nextRegister;
        return true;
    }

    const EffectIncludeLoader& m_loader;
    EffectDesc& m_desc;
    // Set by Fail and copied out by Parse.
    std::string m_error;
    Section m_section = Section::None;
    // Keyed by set name. It must be a container whose elements stay in place, because
    // m_currentVariants and m_pending.variants point into it.
    std::map<std::string, std::vector<Variant>> m_variantSets;
    // The set that the open "@variants" section fills; OpenSection sets it before ParseVariant can
    // run.
    std::vector<Variant>* m_currentVariants = nullptr;
    PendingTechnique m_pending;
    // True from a valid "@technique" line until FinishTechnique takes the record over.
    bool m_bPending = false;
    // Full names, suffix included, of the techniques made so far.
    std::set<std::string> m_techniqueNames;
};

}  // namespace

// The description is reset before parsing and again on failure, so the caller gets either a
// complete result or an empty one. The error text is written only on failure.
bool ParseEffect(const std::string& fileName, const std::string& text, const EffectIncludeLoader& loader,
                 EffectDesc* pDesc, std::string* pError) {
    *pDesc = EffectDesc();
    if (CEffectParser(fileName, loader, pDesc).Parse(text, pError)) return true;
    *pDesc = EffectDesc();
    return false;
}

/*
 * Finds the font file for a stored name with at most two questions to fontconfig: first the whole
 * name as a family, then, if that gives nothing and the name holds a "-", the family and style
 * split out of it. fontconfig offers some font for almost any request, so its choice is checked
 * against the families that the substituted pattern binds strongly. A name that is the path of a
 * regular file never reaches fontconfig.
 */
#include "tools/conv/FontFile.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <sstream>
#include <string_view>
#include <vector>

#include "tools/shared/TextHelpers.h"

namespace kavro::conv {

namespace {

// Owns a pattern, so that the early returns of MatchFamily free both the request and the match.
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// Family names compared as fontconfig compares them: blanks and case do not count.
std::string FamilyKey(std::string_view name)
{
    // Only the blank is dropped, a "-" stays: "Times New Roman" equals "timesnewroman" but not
    // "Times-New-Roman", which is why FindFontFile asks again with the split name.
    std::string key;
    for (const char c : name) {
        if (c != ' ')
            key += c;
    }
    return tools::ToLower(key);
}

bool SameFamily(const std::string& a, const FcChar8* b)
{
    return FamilyKey(a) == FamilyKey(reinterpret_cast<const char*>(b));
}

// The font fontconfig chooses for the family (and style, when given), when it
// is the family or one of its configured equivalents.
std::optional<FontFile> MatchFamily(const std::string& family, const std::string& style)
{
    // fontconfig is initialised once per process, at the first lookup. A failure is remembered and
    // not tried again, so later lookups by name give nothing too.
    static std::once_flag loaded;
    static bool ready = false;
    std::call_once(loaded, [] { ready = FcInit() == FcTrue; });
    if (!ready)
        return std::nullopt;

    Pattern asked(FcPatternCreate());
    if (!asked)
        return std::nullopt;
    FcPatternAddString(asked.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!style.empty())
        FcPatternAddString(asked.get(), FC_STYLE, reinterpret_cast<const FcChar8*>(style.c_str()));
    // FcFontMatch expects a pattern that has been through both substitutions, the configuration's
    // first and then the defaults. The family list read below exists only after them.
    FcConfigSubstitute(nullptr, asked.get(), FcMatchPattern);
    FcDefaultSubstitute(asked.get());

    // After substitution the asked family and the families the configuration
    // binds to it as equivalents are strongly bound; the default families
    // appended as a last resort are weakly bound.
    std::vector<std::string> accepted;
    bool askedKept = false;
    FcValue value;
    FcValueBinding binding;
    for (int i = 0; FcPatternGetWithBinding(asked.get(), FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i) {
        // The union member u.s may be read only when the value is a string.
        if (value.type != FcTypeString)
            continue;
        const std::string name = reinterpret_cast<const char*>(value.u.s);
        if (SameFamily(family, value.u.s))
            askedKept = true;
        if (binding == FcValueBindingStrong)
            accepted.push_back(name);
    }

    FcResult result = FcResultNoMatch;
    Pattern found(FcFontMatch(nullptr, asked.get(), &result));
    if (!found || result != FcResultMatch)
        return std::nullopt;
    FcChar8* file = nullptr;
    if (FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr)
        return std::nullopt;
    FcChar8* foundFamily = nullptr;
    FcPatternGetString(found.get(), FC_FAMILY, 0, &foundFamily);
    // The strings got from the pattern belong to it. They are copied here, before `found` is
    // destroyed at the return.
    FontFile served{reinterpret_cast<const char*>(file),
                    foundFamily != nullptr ? reinterpret_cast<const char*>(foundFamily) : ""};

    // A generic name ("sans-serif", "monospace") is replaced by the families
    // it stands for: whatever the configuration chose for it serves.
    if (!askedKept)
        return served;
    // A font may carry several family names, for instance in several languages, so each of them is
    // tried against each accepted family.
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(found.get(), FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        for (const auto& want : accepted) {
            if (SameFamily(want, name))
                return served;
        }
    }
    return std::nullopt;
}

// The comparison is exact, case included: "Bold" is a style word, "bold" is part of a family.
bool IsStyleWord(const std::string& word)
{
    static const char* const kStyleWords[] = {"Thin", "ExtraLight", "UltraLight", "Light",   "Book",
                                              "Regular", "Normal", "Medium",  "SemiBold", "DemiBold",
                                              "Bold", "ExtraBold", "UltraBold", "Black", "Heavy",
                                              "Italic", "Oblique"};
    for (const char* style : kStyleWords) {
        if (word == style)
            return true;
    }
    return false;
}

}  // namespace

FontNameParts SplitImageMagickFontName(const std::string& name)
{
    std::vector<std::string> words;
    std::istringstream in(name);
    for (std::string word; std::getline(in, word, '-');) {
        if (!word.empty())
            words.push_back(word);
    }
    // Style words are taken from the end until the first word that is none. "DejaVu-Sans-Bold" has
    // three words and keeps two for the family. The first word always stays with the family, so
    // "Black" alone is a family and not a style without one.
    std::size_t familyWords = words.size();
    while (familyWords > 1 && IsStyleWord(words[familyWords - 1]))
        --familyWords;
    FontNameParts parts;
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string& text = i < familyWords ? parts.family : parts.style;
        if (!text.empty())
            text += ' ';
        text += words[i];
    }
    return parts;
}

std::optional<FontFile> FindFontFile(const std::string& name)
{
    if (name.empty())
        return std::nullopt;
    std::error_code ec;
    // The error_code form keeps a path that cannot be examined from throwing; such a name goes on
    // to fontconfig.
    if (name.find('/') != std::string::npos && std::filesystem::is_regular_file(name, ec))
        return FontFile{name, name};
    // The unsplit name comes first, so that a family with a "-" or a style word in its own name is
    // found before it is taken apart.
    if (auto served = MatchFamily(name, ""))
        return served;
    if (name.find('-') == std::string::npos)
        return std::nullopt;
    const FontNameParts parts = SplitImageMagickFontName(name);
    return MatchFamily(parts.family, parts.style);
}

}  // namespace kavro::conv

/*
 * Feeds effect texts held in strings to ParseEffect and checks either the EffectDesc it fills or
 * the error it reports. Good inputs go through ParseOk, which hands back the description, and the
 * tests then compare parameters, techniques, passes and code chunks with tables written by hand.
 * Includes are served from a map in memory, so the tests read no files. Broken inputs share one
 * table in which each row gives the place and part of the reason. Many texts are built around
 * kCode, so its line count is part of the expected line numbers.
 */
#include "platform/d3dx/effect/effect_parser.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Included files by name; the path reported is "inc/" + name.
EffectIncludeLoader MapLoader(std::map<std::string, std::string> files) {
    // The map is captured by value because the returned loader outlives the argument. The unnamed
    // string parameter is ignored, so a name is looked up the same way whichever file includes it.
    return [files](const std::string& name, const std::string&, std::string* pPath, std::string* pText,
                   std::string* pReason) {
        auto it = files.find(name);
        if (it == files.end()) {
            *pReason = "no such file";
            return false;
        }
        *pPath = "inc/" + name;
        *pText = it->second;
        return true;
    };
}

const char* const kCode =
    "@vertex\n"
    "void vs_Quad() { gl_Position = a_Position; }\n"
    "@pixel\n"
    "void ps_Copy() { oC0 = vec4(1.0); }\n";

// EXPECT is used because the ASSERT macros need a function that returns void. After a failed parse
// the test therefore goes on with whatever is in desc, and callers still have to check sizes
// before they index.
EffectDesc ParseOk(const std::string& text, const EffectIncludeLoader& loader = nullptr) {
    EffectDesc desc;
    std::string error;
    EXPECT_TRUE(ParseEffect("test.fx", text, loader, &desc, &error)) << error;
    return desc;
}

// The result points into desc.techniques, so it is valid only while desc lives and that vector is
// unchanged. An unknown name gives null.
const EffectTechnique* FindTechnique(const EffectDesc& desc, const std::string& name) {
    for (const EffectTechnique& t : desc.techniques) {
        if (t.name == name) return &t;
    }
    return nullptr;
}

// Constant registers and texture stages are two separate counters, both advanced in declaration
// order. The textures are placed between the constants on purpose: tex2D_Texture0 takes stage 0
// but no register, so fParam_FocalDistance still follows the matrix directly at register 4.
TEST(EffectParser, AssignsRegistersInDeclarationOrderAndStagesToTextures) {
    EffectDesc desc = ParseOk(std::string("@parameters\n"
                                          "float4x4 m44_ModelViewProject\n"
                                          "texture2D tex2D_Texture0 MinFilter=Point AddressU=Clamp\n"
                                          "float fParam_FocalDistance   // one register\n"
                                          "float4x3 m43_Model\n"
                                          "textureCUBE texCUBE_Enviroment\n"
                                          "float4 afUV_TexCoordOffsetV8[8]\n"
                                          "float2 afParam_Scale[3]\n"
                                          "bool bFlag\n"
                                          "textureCUBEFaces texCUBE_Irradiance MipFilter=None\n") +
                              kCode + "@technique tech_Copy\npass vertex=vs_Quad pixel=ps_Copy\n");
    // A row fills either the register columns or the stage column. The zeros in the other columns
    // are placeholders that the loop below does not compare.
    struct Expected {
        const char* name;
        EffectParamType type;
        UINT elements, firstRegister, registerCount, stage;
    };
    // Each array element takes a whole register whatever its width: afUV_TexCoordOffsetV8[8]
    // covers 9 to 16, and the float2 array afParam_Scale[3] covers 17 to 19. A float4x3 takes four
    // registers, the same as a float4x4. A parameter that is not an array has 0 elements, not 1.
    const Expected expected[] = {
        {"m44_ModelViewProject", EffectParamType::Float4x4, 0, 0, 4, 0},
        {"tex2D_Texture0", EffectParamType::Texture2D, 0, 0, 0, 0},
        {"fParam_FocalDistance", EffectParamType::Float, 0, 4, 1, 0},
        {"m43_Model", EffectParamType::Float4x3, 0, 5, 4, 0},
        {"texCUBE_Enviroment", EffectParamType::TextureCube, 0, 0, 0, 1},
        {"afUV_TexCoordOffsetV8", EffectParamType::Float4, 8, 9, 8, 0},
        {"afParam_Scale", EffectParamType::Float2, 3, 17, 3, 0},
        {"bFlag", EffectParamType::Bool, 0, 20, 1, 0},
        {"texCUBE_Irradiance", EffectParamType::TextureCubeFaces, 0, 0, 0, 2},
    };
    ASSERT_EQ(desc.params.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        const EffectParam& p = desc.params[i];
        EXPECT_EQ(p.name, expected[i].name);
        EXPECT_EQ(p.type, expected[i].type);
        EXPECT_EQ(p.elements, expected[i].elements);
        if (IsTextureParam(p.type)) {
            EXPECT_EQ(p.samplerStage, expected[i].stage);
        } else {
            EXPECT_EQ(p.firstRegister, expected[i].firstRegister);
            EXPECT_EQ(p.registerCount, expected[i].registerCount);
        }
    }
    // The last constant, bFlag, sits in register 20, so the total is 21. The three textures add
    // nothing to it.
    EXPECT_EQ(desc.registerCount, 21u);
    // Sampler states keep the order in which they are written on the line. The size is asserted
    // first because the checks below index the vector.
    ASSERT_EQ(desc.params[1].samplerStates.size(), 2u);
    EXPECT_EQ(desc.params[1].samplerStates[0].id, (DWORD)D3DSAMP_MINFILTER);
    EXPECT_EQ(desc.params[1].samplerStates[0].value, (DWORD)D3DTEXF_POINT);
    EXPECT_EQ(desc.params[1].samplerStates[1].id, (DWORD)D3DSAMP_ADDRESSU);
    EXPECT_EQ(desc.params[1].samplerStates[1].value, (DWORD)D3DTADDRESS_CLAMP);
    EXPECT_TRUE(desc.params[4].samplerStates.empty());
}

// A technique that names a variant set becomes one technique for each row of the set, with the
// row's suffix added to its name. The three rows of PAIRS turn tech_MadT1_S5 into three
// techniques. They stand where the original was declared, before tech_Single.
TEST(EffectParser, ExpandsVariantsWithTechniqueThenVariantDefines) {
    EffectDesc desc = ParseOk(std::string(kCode) +
                              "@variants PAIRS\n"
                              "\"\"                 SRC=0 DST=0\n"
                              "\"_RGBS16_RGB\"      SRC=1 DST=0\n"
                              "\"_RGBE8Q_RGBE8Q\"   SRC=2 DST=2 // comment\n"
                              "@technique tech_MadT1_S5 : PAIRS TAPS=5 FLAG\n"
                              "pass vertex=vs_Quad pixel=ps_Copy\n"
                              "@technique tech_Single\n"
                              "pass pixel=ps_Copy\n");
    const char* const names[] = {"tech_MadT1_S5", "tech_MadT1_S5_RGBS16_RGB", "tech_MadT1_S5_RGBE8Q_RGBE8Q",
                                 "tech_Single"};
    ASSERT_EQ(desc.techniques.size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(desc.techniques[i].name, names[i]);

    const EffectTechnique* t = FindTechnique(desc, "tech_MadT1_S5_RGBS16_RGB");
    ASSERT_NE(t, nullptr);
    // The comparison covers order as well as content: the defines on the technique line come
    // first, then those of the variant row. FLAG is written without a value and gets \"1\".
    std::vector<EffectDefine> defines = {{"TAPS", "5"}, {"FLAG", "1"}, {"SRC", "1"}, {"DST", "0"}};
    EXPECT_EQ(t->defines, defines);
    ASSERT_EQ(t->passes.size(), 1u);
    EXPECT_EQ(t->passes[0].vertexFunction, "vs_Quad");
    EXPECT_EQ(t->passes[0].pixelFunction, "ps_Copy");

    const EffectTechnique* single = FindTechnique(desc, "tech_Single");
    ASSERT_NE(single, nullptr);
    EXPECT_TRUE(single->defines.empty());
    // A pass may leave out its vertex function. The name is then empty and the parse still
    // succeeds.
    EXPECT_TRUE(single->passes[0].vertexFunction.empty());
    // Only the listed suffixes exist; the parser does not form other combinations of the formats.
    EXPECT_EQ(FindTechnique(desc, "tech_MadT1_S5_RGB_RGBS16"), nullptr);
}

// State names and named values turn into the numbers that Direct3D expects, in the order written.
// The second pass repeats ZEnable in other letter case to show that case does not matter for the
// name or the value.
TEST(EffectParser, ReadsPassRenderStatesByName) {
    EffectDesc desc = ParseOk(std::string(kCode) +
                              "@technique tech_Blend\n"
                              "pass vertex=vs_Quad pixel=ps_Copy ZEnable=false CullMode=None AlphaBlendEnable=true "
                              "SrcBlend=One DestBlend=InvSrcAlpha ZFunc=LessEqual ColorWriteEnable=0x7 DepthBias=0.5\n"
                              "pass vertex=vs_Quad pixel=ps_Copy zenable=TRUE\n");
    const std::vector<EffectState>& states = desc.techniques[0].passes[0].renderStates;
    // Render state values are stored as DWORDs, so a float state keeps its bit pattern:
    // DepthBias=0.5 becomes 0x3f000000, the IEEE single for 0.5, and not a number rounded to 0.
    // ColorWriteEnable shows that hexadecimal input is accepted.
    const EffectState expected[] = {{D3DRS_ZENABLE, 0},
                                    {D3DRS_CULLMODE, D3DCULL_NONE},
                                    {D3DRS_ALPHABLENDENABLE, 1},
                                    {D3DRS_SRCBLEND, D3DBLEND_ONE},
                                    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
                                    {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
                                    {D3DRS_COLORWRITEENABLE, 7},
                                    {D3DRS_DEPTHBIAS, 0x3f000000u}};
    ASSERT_EQ(states.size(), std::size(expected));
    for (size_t i = 0; i < states.size(); ++i) {
        EXPECT_EQ(states[i].id, expected[i].id) << i;
        EXPECT_EQ(states[i].value, expected[i].value) << i;
    }
    ASSERT_EQ(desc.techniques[0].passes.size(), 2u);
    EXPECT_EQ(desc.techniques[0].passes[1].renderStates[0].value, 1u);
}

// An include splits the code around it into chunks, so that each chunk holds consecutive lines of
// one file and can report its own line numbers. The include in test.fx is indented and followed by
// a comment, which must not keep it from being recognised.
TEST(EffectParser, IncludesNestedFilesAsChunksWithTheirOwnLines) {
    auto loader = MapLoader({{"enc.glsl", "// encodings\n#include \"base.glsl\"\nvec3 Enc(vec3 v) { return v; }\n"},
                             {"base.glsl", "float Base() { return 1.0; }\n"}});
    EffectDesc desc = ParseOk(std::string("@shared\n"
                                          "float Before() { return 0.0; }\n"
                                          "  #include \"enc.glsl\"  // the encodings\n"
                                          "float After() { return 2.0; }\n") +
                                  kCode + "@technique tech_Copy\npass vertex=vs_Quad pixel=ps_Copy\n",
                              loader);
    // Files are numbered in the order in which they are first opened, with the main file as 0. The
    // file field of each chunk is an index into this list.
    std::vector<std::string> files = {"test.fx", "inc/enc.glsl", "inc/base.glsl"};
    EXPECT_EQ(desc.files, files);
    struct Chunk {
        int file, firstLine, lineCount;
        const char* start;
    };
    const Chunk expected[] = {{0, 2, 1, "float Before"},
                              {1, 1, 1, "// encodings"},
                              {2, 1, 1, "float Base"},
                              {1, 3, 1, "vec3 Enc"},
                              {0, 4, 1, "float After"}};
    ASSERT_EQ(desc.sharedCode.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(desc.sharedCode[i].file, expected[i].file);
        EXPECT_EQ(desc.sharedCode[i].firstLine, expected[i].firstLine);
        EXPECT_EQ(desc.sharedCode[i].lineCount, expected[i].lineCount);
        // rfind with position 0 can match only at the start of the text, so this is a prefix test.
        EXPECT_EQ(desc.sharedCode[i].text.rfind(expected[i].start, 0), 0u) << desc.sharedCode[i].text;
    }
    ASSERT_EQ(desc.vertexCode.size(), 1u);
    EXPECT_EQ(desc.vertexCode[0].firstLine, 6);
}

// Each row breaks one rule and is parsed with a fresh description. The message must name the file
// and line that a user would have to open, which for an error inside an include is the included
// file.
TEST(EffectParser, ReportsTheFileAndLineOfEveryBrokenInput) {
    const std::string tech = "@technique tech_Copy\npass vertex=vs_Quad pixel=ps_Copy\n";
    struct Case {
        std::string text;
        const char* where;   // "file(line)"
        const char* reason;  // part of the reason
    };
    const Case cases[] = {
        {"stray text\n" + std::string(kCode) + tech, "test.fx(1)", "outside a section"},
        {"@params\n", "test.fx(1)", "unknown section \"@params\""},
        {"@\n", "test.fx(1)", "section name missing"},
        {"@shared extra\n", "test.fx(1)", "unexpected text"},
        {"@parameters\nfloat4 ok\nvec4 bad\n", "test.fx(3)", "unknown parameter type \"vec4\""},
        {"@parameters\nfloat4\n", "test.fx(2)", "parameter name missing"},
        {"@parameters\nfloat4 a\n\nfloat a\n", "test.fx(4)", "declared twice"},
        {"@parameters\nfloat4 a[0]\n", "test.fx(2)", "array size out of range"},
        {"@parameters\nfloat4 a[999999999999]\n", "test.fx(2)", "array size out of range"},
        {"@parameters\nfloat4 a[x]\n", "test.fx(2)", "bad array size"},
        {"@parameters\nfloat4x4 m[2]\n", "test.fx(2)", "no arrays of float4x4"},
        {"@parameters\nfloat4 2bad\n", "test.fx(2)", "bad parameter name"},
        {"@parameters\nfloat4 vc\n", "test.fx(2)", "reserved"},
        {"@parameters\nfloat4 s3\n", "test.fx(2)", "reserved"},
        {"@parameters\nfloat4 v MinFilter=Point\n", "test.fx(2)", "unexpected text"},
        {"@parameters\ntexture2D t MinFilter=Bilinear\n", "test.fx(2)", "bad value \"Bilinear\" for MinFilter"},
        {"@parameters\ntexture2D t Filter=Point\n", "test.fx(2)", "unknown sampler state \"Filter\""},
        {"@parameters\ntexture2D t MinFilter\n", "test.fx(2)", "expected State=Value"},
        {"@parameters\nfloat4 a[200]\nfloat4 b[25]\n" + std::string(kCode) + tech, "test.fx(3)",
         "more than 224 constant registers"},
        {std::string(kCode) + "@technique\n", "test.fx(5)", "expected \"@technique NAME\""},
        {std::string(kCode) + "@technique tech_A\n@technique tech_B\npass pixel=ps_Copy\n", "test.fx(5)",
         "has no pass"},
        {std::string(kCode) + tech + tech, "test.fx(7)", "technique \"tech_Copy\" declared twice"},
        {std::string(kCode) + "@technique tech_A\nfoo\n", "test.fx(6)", "expected \"pass\""},
        {std::string(kCode) + "@technique tech_A\npass pixel=ps_Copy Zenable=maybe\n", "test.fx(6)",
         "bad value \"maybe\" for ZEnable"},
        {std::string(kCode) + "@technique tech_A\npass pixel=ps_Copy Wireframe=1\n", "test.fx(6)",
         "unknown render state \"Wireframe\""},
        {std::string(kCode) + "@technique tech_A\npass pixel=ps_Missing\n", "test.fx(6)",
         "pixel function \"ps_Missing\" not found"},
        {std::string(kCode) + "@technique tech_A\npass vertex=ps_Copy\n", "test.fx(6)",
         "vertex function \"ps_Copy\" not found"},
        {std::string(kCode) + "@technique tech_A : NOSET\npass pixel=ps_Copy\n", "test.fx(5)",
         "unknown variant set \"NOSET\""},
        {std::string(kCode) + "@variants V\n@technique tech_A : V\npass pixel=ps_Copy\n", "test.fx(6)", "is empty"},
        {std::string(kCode) + "@variants V\n\"_A\" X=1\n\"_A\" X=2\n", "test.fx(7)", "listed twice"},
        {std::string(kCode) + "@variants V\n_A X=1\n", "test.fx(6)", "quoted variant suffix"},
        {std::string(kCode) + "@variants V\n\"_A\" =1\n", "test.fx(6)", "expected DEFINE"},
        {std::string(kCode) + "@variants V\n\"_A X=1\n", "test.fx(6)", "unterminated quote"},
        {std::string(kCode) + "@variants V\n@variants V\n", "test.fx(6)", "declared twice"},
        {std::string(kCode) + "@technique tech_A : V\n", "test.fx(5)", "unknown variant set"},
        {std::string(kCode), "test.fx(1)", "no technique"},
        {"@shared\n#include enc.glsl\n", "test.fx(2)", "expected #include \"name\""},
        {"@shared\n#include \"missing.glsl\"\n", "test.fx(2)", "cannot include \"missing.glsl\": no such file"},
        {"@shared\n\n#include \"bad.glsl\"\n", "inc/bad.glsl(2)", "expected #include"},
        {"@shared\n#include \"loop.glsl\"\n", "inc/loop.glsl(1)", "nested too deeply"},
        {std::string("@shared\n\0\n", 10), "test.fx(1)", "NUL byte"},
    };
    // bad.glsl fails on its second line, which shows that the position is counted inside the
    // include. loop.glsl includes itself, so the parse ends only through the limit on nesting
    // depth.
    auto loader = MapLoader({{"bad.glsl", "float f;\n#include <x>\n"}, {"loop.glsl", "#include \"loop.glsl\"\n"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EffectDesc desc;
        // One parameter is put in beforehand, so that the last check of the loop proves that a
        // failed parse empties the description and does not merely leave it alone.
        desc.params.resize(1);
        std::string error;
        ASSERT_FALSE(ParseEffect("test.fx", c.text, loader, &desc, &error));
        // The place has to stand at the very start of the message and be followed by a colon,
        // while the reason may appear anywhere in it.
        EXPECT_EQ(error.rfind(std::string(c.where) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(desc.params.empty() && desc.techniques.empty());
    }
}

TEST(EffectParser, RejectsOversizedFiles) {
    // One byte over the limit is enough. The text is all newlines, so nothing but its size can be
    // the cause of the error.
    std::string text(kEffectMaxFileBytes + 1, '\n');
    EffectDesc desc;
    std::string error;
    EXPECT_FALSE(ParseEffect("big.fx", text, nullptr, &desc, &error));
    EXPECT_NE(error.find("too large"), std::string::npos);
}

}  // namespace

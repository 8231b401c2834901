// mersenne.exe's resources as Windows reads them: the version resource that
// Explorer's Properties show, and the manifest that the loader applies.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

// The program, in the folder the test runs in.
std::wstring ProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = GetFullPathNameW(L"" MERSENNE_PROGRAM_NAME, MAX_PATH,
                                        path.data(), nullptr);
  path.resize(length < MAX_PATH ? length : 0);
  return path;
}

// The two translations the resource holds, as VerQueryValue names them.
constexpr std::wstring_view kRussian = L"041904b0";
constexpr std::wstring_view kEnglish = L"040904b0";

class VersionResourceTest : public testing::Test {
 protected:
  void SetUp() override {
    const std::wstring program = ProgramPath();
    ASSERT_FALSE(program.empty());
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    ASSERT_NE(size, 0u) << "no version resource, error " << GetLastError();
    block_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, block_.data()));
  }

  // The value at path in the resource, or nullptr where it has none.
  const void* Query(const std::wstring& path, UINT* size) {
    void* value = nullptr;
    if (!VerQueryValueW(block_.data(), path.c_str(), &value, size)) {
      return nullptr;
    }
    return value;
  }

  // The string of name in translation, or nullptr where it has none.
  const wchar_t* String(std::wstring_view translation, std::wstring_view name) {
    UINT size = 0;
    return static_cast<const wchar_t*>(Query(L"\\StringFileInfo\\" +
                                                 std::wstring(translation) +
                                                 L"\\" + std::wstring(name),
                                             &size));
  }

 private:
  std::vector<char> block_;
};

TEST_F(VersionResourceTest, FixedPartHasTheProjectsVersion) {
  UINT size = 0;
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(Query(L"\\", &size));
  ASSERT_NE(fixed, nullptr);
  ASSERT_EQ(size, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, VS_FFI_SIGNATURE);
  const DWORD major_minor =
      MAKELONG(MERSENNE_VERSION_MINOR, MERSENNE_VERSION_MAJOR);
  const DWORD patch_build = MAKELONG(0, MERSENNE_VERSION_PATCH);
  EXPECT_EQ(fixed->dwFileVersionMS, major_minor);
  EXPECT_EQ(fixed->dwFileVersionLS, patch_build);
  EXPECT_EQ(fixed->dwProductVersionMS, major_minor);
  EXPECT_EQ(fixed->dwProductVersionLS, patch_build);
  EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u);
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST_F(VersionResourceTest, TranslationsAreRussianAndEnglishInUnicode) {
  struct Translation {
    WORD language;
    WORD code_page;
  };
  UINT size = 0;
  const auto* translations = static_cast<const Translation*>(
      Query(L"\\VarFileInfo\\Translation", &size));
  ASSERT_NE(translations, nullptr);
  ASSERT_EQ(size, 2 * sizeof(Translation));
  constexpr WORD kUnicode = 1200;
  EXPECT_EQ(translations[0].language,
            MAKELANGID(LANG_RUSSIAN, SUBLANG_RUSSIAN_RUSSIA));
  EXPECT_EQ(translations[0].code_page, kUnicode);
  EXPECT_EQ(translations[1].language,
            MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  EXPECT_EQ(translations[1].code_page, kUnicode);
}

TEST_F(VersionResourceTest, StringsNameTheProgramInEachTranslation) {
  struct Expected {
    std::wstring_view translation;
    std::wstring_view name;
    std::wstring_view value;
  };
  std::vector<Expected> expected = {
      {kRussian, L"FileDescription", L"Находит числа Мерсенна в массиве"},
      {kEnglish, L"FileDescription", L"" MERSENNE_DESCRIPTION},
  };
  const std::wstring_view version = L"" MERSENNE_VERSION;
  for (const std::wstring_view translation : {kRussian, kEnglish}) {
    expected.insert(expected.end(),
                    {{translation, L"FileVersion", version},
                     {translation, L"ProductVersion", version},
                     {translation, L"ProductName", L"mersenne"},
                     {translation, L"OriginalFilename", L"mersenne.exe"},
                     {translation, L"InternalName", L"mersenne.exe"}});
  }
  for (const Expected& field : expected) {
    SCOPED_TRACE(std::wstring(field.translation) + L" " +
                 std::wstring(field.name));
    const wchar_t* value = String(field.translation, field.name);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::wstring(value), field.value);
  }
}

// The licence is the owner's to choose: the resource claims none.
TEST_F(VersionResourceTest, HasNoCopyright) {
  for (const std::wstring_view translation : {kRussian, kEnglish}) {
    EXPECT_EQ(String(translation, L"LegalCopyright"), nullptr)
        << std::wstring(translation);
  }
}

struct ModuleFree {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};

// The loader reads an executable's manifest from the resource of type
// RT_MANIFEST and id CREATEPROCESS_MANIFEST_RESOURCE_ID.
constexpr WORD kManifestType = 24;
constexpr WORD kManifestId = 1;

// The manifest's XML, from that resource.
std::string Manifest() {
  const std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFree> program(
      LoadLibraryExW(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
  if (!program) return {};
  HRSRC resource = FindResourceW(program.get(), MAKEINTRESOURCEW(kManifestId),
                                 MAKEINTRESOURCEW(kManifestType));
  HGLOBAL loaded = resource ? LoadResource(program.get(), resource) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return {};
  return {static_cast<const char*>(bytes),
          SizeofResource(program.get(), resource)};
}

TEST(ManifestTest, NamesTheProgramAndRunsAsInvokerOnEveryWindowsFromVista) {
  const std::string manifest = Manifest();
  ASSERT_TRUE(manifest.starts_with("<?xml")) << "no manifest: " << manifest;
  EXPECT_NE(manifest.find(R"(<requestedExecutionLevel level="asInvoker")"),
            std::string::npos)
      << manifest;
  // The version of four numbers, as the fixed part has it.
  const std::string version = MERSENNE_VERSION ".0";
  EXPECT_NE(manifest.find(R"(name="mersenne" version=")" + version + '"'),
            std::string::npos)
      << manifest;
  struct SupportedOs {
    const char* windows;
    const char* id;
  };
  const SupportedOs supported[] = {
      {"Vista", "{e2011457-1546-43c5-a5fe-008deee3d3f0}"},
      {"7", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"},
      {"8", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"},
      {"8.1", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}"},
      {"10 and 11", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
  };
  for (const SupportedOs& os : supported) {
    EXPECT_NE(manifest.find(std::string(R"(<supportedOS Id=")") + os.id),
              std::string::npos)
        << "Windows " << os.windows;
  }
  // The program writes in the system's ANSI and OEM code pages.
  EXPECT_EQ(manifest.find("activeCodePage"), std::string::npos) << manifest;
}

}  // namespace

// mersenne.exe's resources as Windows reads them: the version resource that
// Explorer's Properties show, and the manifest that the loader applies.
#include <gtest/gtest.h>
#include <shlwapi.h>
#include <windows.h>
#include <xmllite.h>

#include <map>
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

// The namespaces of a manifest's elements. Windows XP reads the assembly's
// identity and passes over the rest, but refuses the execution level in any
// namespace but asm.v2.
constexpr std::wstring_view kAsmV1 = L"urn:schemas-microsoft-com:asm.v1";
constexpr std::wstring_view kAsmV2 = L"urn:schemas-microsoft-com:asm.v2";
constexpr std::wstring_view kCompatibility =
    L"urn:schemas-microsoft-com:compatibility.v1";
constexpr std::wstring_view kXmlns = L"http://www.w3.org/2000/xmlns/";

// An element of the manifest: its path from the root, each step
// "{namespace}name", and its attributes but the namespace declarations.
struct XmlElement {
  std::wstring path;
  std::map<std::wstring, std::wstring> attributes;
};

struct ComRelease {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <typename Interface>
using ComPointer = std::unique_ptr<Interface, ComRelease>;

using CreateXmlReaderFunction = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// XmlLite's reader, from the system's xmllite.dll, which no import library
// of the cross-compiler names.
ComPointer<IXmlReader> XmlReader() {
  const HMODULE xmllite = LoadLibraryW(L"xmllite.dll");
  const FARPROC create =
      xmllite ? GetProcAddress(xmllite, "CreateXmlReader") : nullptr;
  if (!create) return nullptr;
  IXmlReader* reader = nullptr;
  if (FAILED(reinterpret_cast<CreateXmlReaderFunction>(
          reinterpret_cast<void*>(create))(
          __uuidof(IXmlReader), reinterpret_cast<void**>(&reader), nullptr))) {
    return nullptr;
  }
  return ComPointer<IXmlReader>(reader);
}

std::wstring Text(HRESULT (STDMETHODCALLTYPE IXmlReader::*get)(LPCWSTR*, UINT*),
                  IXmlReader& reader) {
  LPCWSTR text = nullptr;
  UINT length = 0;
  if (FAILED((reader.*get)(&text, &length))) return {};
  return {text, length};
}

std::wstring QualifiedName(IXmlReader& reader) {
  return L"{" + Text(&IXmlReader::GetNamespaceUri, reader) + L"}" +
         Text(&IXmlReader::GetLocalName, reader);
}

// The manifest's elements in document order, as an XML parser reads them;
// empty, and a failure of the test, where it is no well-formed XML.
std::vector<XmlElement> ParseManifest(const std::string& manifest) {
  const ComPointer<IXmlReader> reader = XmlReader();
  const ComPointer<IStream> stream(
      SHCreateMemStream(reinterpret_cast<const BYTE*>(manifest.data()),
                        static_cast<UINT>(manifest.size())));
  if (!reader || !stream || FAILED(reader->SetInput(stream.get()))) {
    ADD_FAILURE() << "no XML reader";
    return {};
  }
  std::vector<XmlElement> elements;
  std::vector<std::wstring> path;
  XmlNodeType node = XmlNodeType_None;
  HRESULT read = S_OK;
  while ((read = reader->Read(&node)) == S_OK) {
    if (node != XmlNodeType_Element) continue;
    UINT depth = 0;
    reader->GetDepth(&depth);
    path.resize(depth);
    path.push_back(QualifiedName(*reader));
    XmlElement element;
    for (const std::wstring& step : path) {
      element.path += (element.path.empty() ? L"" : L"/") + step;
    }
    for (HRESULT attribute = reader->MoveToFirstAttribute(); attribute == S_OK;
         attribute = reader->MoveToNextAttribute()) {
      if (Text(&IXmlReader::GetNamespaceUri, *reader) == kXmlns) continue;
      element.attributes[Text(&IXmlReader::GetLocalName, *reader)] =
          Text(&IXmlReader::GetValue, *reader);
    }
    elements.push_back(std::move(element));
  }
  if (read != S_FALSE) {
    ADD_FAILURE() << "the manifest is no well-formed XML: error 0x" << std::hex
                  << static_cast<unsigned long>(read);
    return {};
  }
  return elements;
}

std::wstring Step(std::wstring_view name_space, std::wstring_view name) {
  return L"{" + std::wstring(name_space) + L"}" + std::wstring(name);
}

// The elements at this path.
std::vector<XmlElement> At(const std::vector<XmlElement>& elements,
                           const std::wstring& path) {
  std::vector<XmlElement> found;
  for (const XmlElement& element : elements) {
    if (element.path == path) found.push_back(element);
  }
  return found;
}

std::wstring Widened(const std::string& text) {
  return {text.begin(), text.end()};
}

TEST(ManifestTest, NamesTheProgramAndRunsAsInvokerOnEveryWindowsFromVista) {
  const std::string manifest = Manifest();
  ASSERT_TRUE(manifest.starts_with("<?xml")) << "no manifest: " << manifest;
  const std::vector<XmlElement> elements = ParseManifest(manifest);
  ASSERT_FALSE(elements.empty()) << manifest;

  const std::wstring assembly = Step(kAsmV1, L"assembly");
  EXPECT_EQ(elements.front().path, assembly);
  EXPECT_EQ(
      elements.front().attributes,
      (std::map<std::wstring, std::wstring>{{L"manifestVersion", L"1.0"}}));

  // The version of four numbers, as the fixed part has it.
  const std::vector<XmlElement> identity =
      At(elements, assembly + L"/" + Step(kAsmV1, L"assemblyIdentity"));
  ASSERT_EQ(identity.size(), 1U) << manifest;
  EXPECT_EQ(identity[0].attributes,
            (std::map<std::wstring, std::wstring>{
                {L"type", L"win32"},
                {L"name", L"mersenne"},
                {L"version", Widened(MERSENNE_VERSION ".0")},
                {L"processorArchitecture", L"x86"}}));

  // Every element on the way to the execution level is of asm.v2.
  const std::vector<XmlElement> level =
      At(elements, assembly + L"/" + Step(kAsmV2, L"trustInfo") + L"/" +
                       Step(kAsmV2, L"security") + L"/" +
                       Step(kAsmV2, L"requestedPrivileges") + L"/" +
                       Step(kAsmV2, L"requestedExecutionLevel"));
  ASSERT_EQ(level.size(), 1U) << manifest;
  EXPECT_EQ(level[0].attributes,
            (std::map<std::wstring, std::wstring>{{L"level", L"asInvoker"},
                                                  {L"uiAccess", L"false"}}));

  struct SupportedOs {
    const wchar_t* windows;
    const wchar_t* id;
  };
  const SupportedOs supported[] = {
      {L"Vista", L"{e2011457-1546-43c5-a5fe-008deee3d3f0}"},
      {L"7", L"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"},
      {L"8", L"{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"},
      {L"8.1", L"{1f676c76-80e1-4239-95bb-83d0f6d0da78}"},
      {L"10 and 11", L"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"},
  };
  std::vector<std::wstring> expected_ids;
  for (const SupportedOs& os : supported) expected_ids.emplace_back(os.id);
  std::vector<std::wstring> ids;
  for (const XmlElement& os :
       At(elements, assembly + L"/" + Step(kCompatibility, L"compatibility") +
                        L"/" + Step(kCompatibility, L"application") + L"/" +
                        Step(kCompatibility, L"supportedOS"))) {
    ids.push_back(os.attributes.at(L"Id"));
  }
  EXPECT_EQ(ids, expected_ids);

  // The program writes in the system's ANSI and OEM code pages: no element
  // of any namespace sets one.
  for (const XmlElement& element : elements) {
    EXPECT_FALSE(element.path.ends_with(L"}activeCodePage")) << element.path;
  }
}

}  // namespace

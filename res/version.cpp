// The version record, and the version where Linux tools look for it: a
// plain string that `strings` lists, and an ELF note that `readelf -n`
// shows. The numbers come from the project's version in the build. The
// record keeps the four numbers of its kind, the last one the build
// (1.0.0 build 1 reads 1.0.0.1); everything else names the release, 1.0.0.
#include <cstdint>

#include "res/resources.h"

#define LCDSIM_STR2(x) #x
#define LCDSIM_STR(x) LCDSIM_STR2(x)
#define LCDSIM_VERSION_BUILD 1
#define LCDSIM_VERSION_TEXT \
    LCDSIM_STR(LCDSIM_VERSION_MAJOR) "." LCDSIM_STR(LCDSIM_VERSION_MINOR) "." LCDSIM_STR(LCDSIM_VERSION_PATCH)
#define LCDSIM_RECORD_TEXT LCDSIM_VERSION_TEXT "." LCDSIM_STR(LCDSIM_VERSION_BUILD)

namespace lcdsim {

namespace {

constexpr std::uint16_t kMajor = LCDSIM_VERSION_MAJOR;
constexpr std::uint16_t kMinor = LCDSIM_VERSION_MINOR;
constexpr std::uint16_t kPatch = LCDSIM_VERSION_PATCH;
constexpr std::uint16_t kBuild = LCDSIM_VERSION_BUILD;

constexpr plat::VersionRecord kVersion{
    {kMajor, kMinor, kPatch, kBuild},
    {kMajor, kMinor, kPatch, kBuild},
    plat::kLanguageKorean,
    LCDSIM_RECORD_TEXT,
    "LCD Simulator",
    "그래픽 도트 매트릭스 LCD 모듈 시뮬레이터",
};

// An ELF note: owner "LCDSIM", type 1, the version text as its descriptor.
// Name and descriptor are each padded to four bytes.
constexpr char kNoteOwner[] = "LCDSIM";
constexpr char kNoteText[] = LCDSIM_VERSION_TEXT;
constexpr std::uint32_t Padded(std::uint32_t n) { return (n + 3) & ~std::uint32_t{3}; }

struct VersionNote {
    std::uint32_t nameSize;
    std::uint32_t descSize;
    std::uint32_t type;
    char name[Padded(sizeof kNoteOwner)];
    char desc[Padded(sizeof kNoteText)];
};

[[gnu::used, gnu::section(".note.lcdsim.version")]] alignas(4) const VersionNote kVersionNote{
    sizeof kNoteOwner, sizeof kNoteText, 1, "LCDSIM", LCDSIM_VERSION_TEXT};

}  // namespace

// Kept with the version record: whatever links the record links this.
[[gnu::used]] const char kSimulatorVersionString[] = "LCD Simulator " LCDSIM_VERSION_TEXT;

const plat::VersionRecord& SimulatorVersion() { return kVersion; }

}  // namespace lcdsim

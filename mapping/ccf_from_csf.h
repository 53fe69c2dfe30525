// Compiles a CSF configuration (docs/csf-language.md) into the configuration of a CCF file for a
// model of the remote: devices, panels, frames, buttons and their actions, with every reference
// resolved, every picture read and converted, every text in the remote's character set and
// every limit of the format checked. Each error names the CSF file and line:
//   ERROR: <file>:<line>: <what is wrong>
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ccf/ccf_model.h"
#include "ccf/configuration_tree.h"
#include "csf/csf_node.h"
#include "mapping/csf_pictures.h"
#include "mapping/csf_source_lines.h"
#include "mapping/text_encoding.h"

namespace carousix::mapping {

// The kinds of ElementKind, kHeader to kTimer.
inline constexpr std::size_t kElementKinds = static_cast<std::size_t>(ccf::ElementKind::kTimer) + 1;

struct CompileOptions {
  std::string model;  // the model to compile for; empty: the CSF's Model(...), else TSU2000
  TextEncoding encoding = TextEncoding::kAuto;
  bool lossy = false;  // "?" for characters Windows-1252 lacks, instead of an error
};

// A CSF text and where it comes from: the name its messages give, and the folder its picture
// names are resolved under, or the pictures themselves held in memory.
struct CsfSource {
  std::string_view text;
  std::string fileName;
  std::filesystem::path pictureFolder;
  const PictureFiles* pictures = nullptr;  // when set, used instead of the folder
};

struct CompiledCsf {
  ccf::Configuration configuration;
  std::string modelName;          // e.g. "TSU2000"; for a bare Capability word, "0x00060001"
  std::uint32_t memoryBytes = 0;  // the model's memory
  // The generated "CD List" device: the last device of the device list of that name, if any.
  ccf::Index cdListDevice = ccf::kNone;
  // The picture files read from the CSF's folder, each once, where they were read: an output
  // must not replace one of them.
  std::vector<std::filesystem::path> pictureFiles;
  // The CSF as read, kept to name elements in messages: its name, its tree, the lines of its
  // statements, and the statement of each element by kind and index (an IR code's or icon's
  // first use).
  std::string fileName;
  std::unique_ptr<csf::CsfNode> tree;
  std::unique_ptr<CsfSourceLines> sourceLines;
  std::array<std::vector<const csf::CsfNode*>, kElementKinds> statements;
};

// "home.csf:12: button "Play"": the element's place in the CSF and what it is, for the writer's
// messages.
std::string describeCompiledElement(const CompiledCsf& compiled, ccf::ElementRef element);

[[nodiscard]] bool compileCsf(const CsfSource& source, const CompileOptions& options,
                              CompiledCsf& out);
// Compiles a tree already in memory as compileCsf compiles the text root->toText() gives, without
// that text: messages give the lines of that text, under `source.fileName`; `source.text` is not
// read. The tree is kept in `out`, to name elements in later messages.
[[nodiscard]] bool compileCsfTree(std::unique_ptr<csf::CsfNode> root, const CsfSource& source,
                                  const CompileOptions& options, CompiledCsf& out);

}  // namespace carousix::mapping

// The functions the browser page calls in the WebAssembly module: describe, what a file handed to
// the page is, and run, a job of the command line on the page's bytes (job/job_request.h). The
// glue only turns the page's objects into the job's request and its result back.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "job/file_kind.h"
#include "job/job_request.h"
#include "version/program_version.h"

namespace carousix::web {
namespace {

using emscripten::val;

// The bytes of a Uint8Array, copied into the module's memory.
std::string bytesOf(const val& array) {
  if (array.isUndefined() || array.isNull()) return {};
  const auto size = array["length"].as<std::size_t>();
  std::string bytes(size, '\0');
  if (size > 0) {
    val(emscripten::typed_memory_view(size, reinterpret_cast<std::uint8_t*>(bytes.data())))
        .call<void>("set", array);
  }
  return bytes;
}

// A Uint8Array of its own holding `bytes`.
val arrayOf(std::string_view bytes) {
  return val::global("Uint8Array")
      .new_(emscripten::typed_memory_view(bytes.size(),
                                          reinterpret_cast<const std::uint8_t*>(bytes.data())));
}

std::string textField(const val& object, const char* name) {
  const val field = object[name];
  return field.isString() ? field.as<std::string>() : std::string();
}

bool flagField(const val& object, const char* name) {
  const val field = object[name];
  return !field.isUndefined() && !field.isNull() && field.as<bool>();
}

std::optional<job::Command> commandNamed(std::string_view name) {
  if (name == "cdlist") return job::Command::kCdList;
  if (name == "carousix") return job::Command::kCarousix;
  if (name == "compile") return job::Command::kCompile;
  if (name == "decompile") return job::Command::kDecompile;
  if (name == "preview") return job::Command::kPreview;
  return std::nullopt;
}

std::vector<job::NamedPicture> picturesOf(const val& array) {
  std::vector<job::NamedPicture> pictures;
  if (array.isUndefined() || array.isNull()) return pictures;
  const auto count = array["length"].as<std::size_t>();
  for (std::size_t i = 0; i < count; ++i) {
    const val picture = array[i];
    pictures.push_back({textField(picture, "name"), bytesOf(picture["bytes"])});
  }
  return pictures;
}

val picturesArray(const std::vector<job::NamedPicture>& pictures) {
  val array = val::array();
  for (const job::NamedPicture& picture : pictures) {
    val entry = val::object();
    entry.set("name", picture.name);
    entry.set("bytes", arrayOf(picture.bytes));
    array.call<void>("push", entry);
  }
  return array;
}

job::JobRequest requestOf(const val& request, job::Command command) {
  job::JobRequest job;
  job.command = command;
  job.discList = bytesOf(request["discList"]);
  job.discListName = textField(request, "discListName");
  job.configuration = bytesOf(request["configuration"]);
  job.configurationName = textField(request, "configurationName");
  job.pictures = picturesOf(request["pictures"]);
  job.model = textField(request, "model");
  job.force = flagField(request, "force");
  job.ignoreCrc = flagField(request, "ignoreCrc");
  job.lossy = flagField(request, "lossy");
  job.encoding = textField(request, "encoding");
  return job;
}

val resultObject(const job::JobResult& result) {
  val messages = val::array();
  for (const job::JobMessage& message : result.messages) {
    val entry = val::object();
    entry.set("stream", message.stream == job::Stream::kOut ? "out" : "err");
    entry.set("text", message.text);
    messages.call<void>("push", entry);
  }
  val object = val::object();
  object.set("status", result.status);
  object.set("messages", messages);
  object.set("output", arrayOf(result.output));
  object.set("outputName", result.outputName);
  object.set("pictures", picturesArray(result.pictures));
  object.set("memoryReport", result.memoryReport);
  object.set("preview", result.preview);
  return object;
}

// A request the page should never make: a command not known.
val unknownCommand(const std::string& name) {
  job::JobResult result;
  result.status = 2;
  result.messages.push_back({job::Stream::kErr, "ERROR: Unknown command " + name});
  return resultObject(result);
}

// Each progress line goes to Module.onProgress, when the page has set one.
void reportProgress(std::string_view line) {
  const val onProgress = val::module_property("onProgress");
  if (onProgress.typeOf().as<std::string>() != "function") return;
  onProgress(std::string(line));
}

val describe(const val& bytes, const std::string& name) {
  const job::FileDescription description = job::describeFile(bytesOf(bytes), name);
  val models = val::array();
  for (const std::string& model : description.models) models.call<void>("push", model);
  val object = val::object();
  object.set("kind", std::string(job::fileKindName(description.kind)));
  object.set("model", description.model);
  object.set("models", models);
  object.set("message", description.message);
  return object;
}

val run(const val& request) {
  const std::string name = textField(request, "command");
  const std::optional<job::Command> command = commandNamed(name);
  if (!command) return unknownCommand(name);
  return resultObject(job::runJob(requestOf(request, *command), reportProgress));
}

}  // namespace
}  // namespace carousix::web

// The program's version, such as 1.1.0.1, as a NUL-terminated text in the module's memory.
extern "C" const char* carousix_version() { return carousix::version::kProgramVersion; }

EMSCRIPTEN_BINDINGS(carousix) {
  emscripten::function("describe", &carousix::web::describe);
  emscripten::function("run", &carousix::web::run);
}

/*
 * Tells the export format from a path's last extension and lists the extensions for messages; both
 * walk kExportFormats and take the spelling from extensionOf(), so they agree.
 */
#include "frontends/export/export_settings.hpp"

#include <algorithm>
#include <cctype>

#include "frontends/common/process/word_list.hpp"

namespace lattice {

std::optional<ExportFormat> exportFormatOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  // A slash after the last dot means the dot belongs to a directory: "out.d/film" has no
  // extension.
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return std::nullopt;
  std::string extension = path.substr(dot);
  // Taken as unsigned char, since std::tolower is undefined for negative values other than EOF.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const ExportFormat format : kExportFormats) {
    if (extension == extensionOf(format)) return format;
  }
  return std::nullopt;
}

std::string_view extensionOf(ExportFormat format) {
  switch (format) {
    case ExportFormat::Gif:
      return ".gif";
    case ExportFormat::Webp:
      return ".webp";
    case ExportFormat::Mp4:
      return ".mp4";
    case ExportFormat::Png:
      break;
  }
  return ".png";
}

std::string exportExtensions() {
  std::vector<std::string> extensions;
  for (const ExportFormat format : kExportFormats) extensions.emplace_back(extensionOf(format));
  return wordList(extensions);
}

}  // namespace lattice

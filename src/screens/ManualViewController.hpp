#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace tavo {

// The help page of a topic: one image in a zoomable area, a heading and a close button,
// presented as a sheet.
class ManualViewController {
  public:
    static constexpr const char* sheetIdentifier = "ManualViewController";
    static constexpr const char* closeButtonIdentifier = "closeManualButton";

    // Presents the help page with `imageName` over `presenter`.
    static void present(const std::string& imageName, const std::string& presenter);
    // The close button.
    static void close();

    // {"image", "title", "closeButton"}
    static nlohmann::json content(const std::string& imageName);
};

}  // namespace tavo

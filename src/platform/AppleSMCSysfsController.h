#pragma once

#include <filesystem>
#include <memory>

#include "sampling/AppleSiliconSensorProbe.h"
#include "sampling/SMCController.h"

namespace quelvara {

// The Linux applesmc driver's key interface: select a key by writing its index to
// key_at_index, then read key_at_index_{name,type,data_length,data}. It answers
// key-info and key-read records as the controller's structure method does.
class AppleSMCSysfsController final : public SMCServiceOpening {
public:
    explicit AppleSMCSysfsController(std::filesystem::path device = "/sys/devices/platform/applesmc.768");
    ~AppleSMCSysfsController() override;

    // Only "AppleSMC" names this driver; anything else finds no service.
    SMCOpenResult openService(std::string_view serviceName) override;

    struct KeyIndex;

private:
    std::filesystem::path device_;
    std::shared_ptr<KeyIndex> index_;  // key name → index, kept while the key count stays the same
};

// "model name" of /proc/cpuinfo, else the device-tree board model.
class SystemProcessorBrandReader final : public ProcessorBrandReading {
public:
    explicit SystemProcessorBrandReader(std::filesystem::path cpuinfo = "/proc/cpuinfo",
                                        std::filesystem::path deviceTreeModel = "/sys/firmware/devicetree/base/model");
    std::optional<std::string> cpuBrandString() override;

private:
    std::filesystem::path cpuinfo_;
    std::filesystem::path deviceTreeModel_;
};

}  // namespace quelvara

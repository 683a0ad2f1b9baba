// libFuzzer target: a TI hex image file and a settings block as they come from outside (a user's file,
// the probe's flash) through the configuration tool's readers and checks.
#include "ProbeImage.h"
#include "ProbeSettingsBlock.h"
#include "SettingsForm.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (ProbeModel model : {ProbeModel::Probe1, ProbeModel::Probe20, ProbeModel::Probe21})
        for (ImageKind kind : {ImageKind::Bootloader, ImageKind::Server, ImageKind::Server2})
        {
            ProbeImage image;
            CheckProbeImage(model, kind, text, image);
        }
    ProbeSettings settings;
    const std::vector<uint8_t> block(data, data + size);
    const bool valid = DecodeSettingsBlock(block, settings) == SettingsBlockState::Valid;
    SettingsForm form;
    form.ipAddress = text.substr(0, 20);
    form.largeDevId = text.substr(0, 6);
    MergeSettingsForm(form, settings, valid);
    return 0;
}

// The sound of a button: plays a sound group through the sound manager each time the button on the same
// object is clicked.
#pragma once
#include <cstdint>
#include <string>

#include "data/audio_database.h"
#include "engine/ui/button.h"

namespace VexaEngine::Audio {

class ButtonSound : public engine::Component {
public:
    /// The sound group played on a click.
    std::string groupName = AudioGroupConstrant::ButtonClick;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    engine::Ref<engine::UIButton> button_;
    std::uint64_t listener_ = 0;
};

}  // namespace VexaEngine::Audio

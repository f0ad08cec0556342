#pragma once
// The settings window as the application delegate sees it: shown with a new
// root state each time (freshly loaded records, an empty search), hidden and
// kept. The desktop's implementation is UI/StiktoSettingsWindow; tests record.
#include "StiktoApp/Settings/StiktoSettingsRootModel.h"

#include <memory>

namespace StiktoApp {

class SettingsWindowHost {
public:
    virtual ~SettingsWindowHost() = default;
    // Shows the window on the main screen with content made for `model`, above
    // the stickers, and activates it with the X time of the request.
    virtual void show(std::unique_ptr<StiktoSettingsRootModel> model, quint32 userTime) = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
    // The state of the content shown now; none before the first show.
    virtual StiktoSettingsRootModel* model() const = 0;
};

}  // namespace StiktoApp

#include "platform/message_box.h"

#include <cstdio>
#include <utility>

#include "platform/application.h"
#include "platform/module.h"

namespace lcdsim::plat {

namespace {
MessageBoxPresenter& Presenter() {
    static MessageBoxPresenter presenter;
    return presenter;
}
}  // namespace

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter) {
    return std::exchange(Presenter(), std::move(presenter));
}

int ShowMessageBox(const Window* owner, std::string_view text, std::string_view caption,
                   unsigned type) {
    const MessageBoxRequest request{owner, std::string(text), std::string(caption), type};
    if (Presenter()) return Presenter()(request);
    std::fprintf(stderr, "%s: %s\n", request.caption.c_str(), request.text.c_str());
    return kBoxAnswerOk;
}

// The caption is the program's title, the product name of its version
// record, so that the framework's boxes read as the program's own; a module
// without one gives the application's name.
int ShowAppMessageBox(std::string_view text, unsigned type) {
    const Application* app = Application::Current();
    const Window* owner = app != nullptr ? app->MainWindow() : nullptr;
    const ModuleResources* module = CurrentModule();
    if (module != nullptr && module->version != nullptr && module->version->productName != nullptr &&
        *module->version->productName != '\0')
        return ShowMessageBox(owner, text, module->version->productName, type);
    return ShowMessageBox(owner, text, app != nullptr ? app->Name() : DefaultAppName(), type);
}

}  // namespace plat

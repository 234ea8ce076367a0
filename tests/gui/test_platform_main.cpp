// The GUI tests' entry: one QApplication for the whole run, on the
// offscreen platform unless the environment names another.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The settings the program keeps between runs go to a folder of this
    // run, never to the user's own.
    char config[] = "/tmp/lcdsim-gui-config-XXXXXX";
    if (mkdtemp(config) == nullptr) return 2;
    setenv("XDG_CONFIG_HOME", config, 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    const int result = RUN_ALL_TESTS();
    std::filesystem::remove_all(config);
    return result;
}

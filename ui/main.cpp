#include "ui/my_app.h"

int main(int argc, char** argv) {
    TMyApp app("Vortilux", argc, argv);
    app.Run();
    return app.Status;
}

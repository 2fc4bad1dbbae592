// A passive X client for bench_startup's X server: it watches the root
// window for windows coming and going and for its properties changing
// (SubstructureNotify and PropertyChange, as every window manager does) and
// reads the events it is sent, nothing more. On a server
// with no other client a new window is mapped with nobody to tell, which
// flatters any start; on a desktop there is always such a client. Prints
// "ready" once the server has taken its selection, then reads events until
// the server goes away or it is ended.
#include <cstdio>
#include <cstdlib>
#include <xcb/xcb.h>

int main()
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection))
        return 1;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return 1;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    const xcb_void_cookie_t selected
        = xcb_change_window_attributes_checked(connection, screens.data->root, XCB_CW_EVENT_MASK, &mask);
    if (xcb_generic_error_t* error = xcb_request_check(connection, selected)) {
        std::free(error);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection))
        std::free(event);
    xcb_disconnect(connection);
    return 0;
}

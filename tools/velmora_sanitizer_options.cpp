// Part of velmora in the sanitizer build only (VELMORA_SANITIZE). The libraries under SDL that the
// real screen brings in -- D-Bus, the X libraries, the graphics drivers, some of them unloaded
// again before the program ends -- keep memory at exit that no leak suppression can name, so the
// leak check stays out of this one program. AddressSanitizer's other checks and
// UndefinedBehaviorSanitizer stay on; ASAN_OPTIONS can still override this default.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

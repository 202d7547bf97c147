// Sound-server contexts are disconnected under their main loop's lock. Qt 6.4's multimedia
// library disconnects its shared context when the process ends (a static object going) without
// that lock, while the loop's thread may be answering a device event that our own streams'
// closing has just caused: the thread then sends on a connection that is half torn down, and
// the program aborts or crashes as it exits. These wrappers take the place of the sound-server
// library's functions in this process (the executable's definitions come first when the
// dynamic linker resolves them) and pass every call on to the real ones.
#include <pulse/pulseaudio.h>

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace {

// Which threaded loop runs a loop interface, and which loop runs a context. Created once and
// never destroyed: the calls arrive while static objects are being destroyed.
struct LoopRegistry
{
    std::mutex mutex;
    std::map<const pa_mainloop_api *, pa_threaded_mainloop *> loopOfApi;
    std::map<const pa_context *, pa_threaded_mainloop *> loopOfContext;
};

LoopRegistry &registry()
{
    static LoopRegistry *const instance = new LoopRegistry;
    return *instance;
}

template <typename Function>
Function realFunction(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

pa_threaded_mainloop *takeLoopOf(const pa_context *context)
{
    LoopRegistry &known = registry();
    std::lock_guard<std::mutex> lock(known.mutex);
    const auto found = known.loopOfContext.find(context);
    if (found == known.loopOfContext.end())
        return nullptr;
    pa_threaded_mainloop *loop = found->second;
    known.loopOfContext.erase(found);
    return loop;
}

} // namespace

extern "C" {

pa_mainloop_api *pa_threaded_mainloop_get_api(pa_threaded_mainloop *loop)
{
    using Real = pa_mainloop_api *(*)(pa_threaded_mainloop *);
    static const Real real = realFunction<Real>("pa_threaded_mainloop_get_api");
    pa_mainloop_api *api = real(loop);
    if (api) {
        LoopRegistry &known = registry();
        std::lock_guard<std::mutex> lock(known.mutex);
        known.loopOfApi[api] = loop;
    }
    return api;
}

pa_context *pa_context_new(pa_mainloop_api *api, const char *name)
{
    using Real = pa_context *(*)(pa_mainloop_api *, const char *);
    static const Real real = realFunction<Real>("pa_context_new");
    pa_context *context = real(api, name);
    if (context) {
        LoopRegistry &known = registry();
        std::lock_guard<std::mutex> lock(known.mutex);
        const auto loop = known.loopOfApi.find(api);
        if (loop != known.loopOfApi.end())
            known.loopOfContext[context] = loop->second;
        else
            known.loopOfContext.erase(context); // an address used before by another context
    }
    return context;
}

void pa_context_disconnect(pa_context *context)
{
    using Real = void (*)(pa_context *);
    static const Real real = realFunction<Real>("pa_context_disconnect");
    pa_threaded_mainloop *loop = takeLoopOf(context);
    // The loop's lock is recursive: a caller that already holds it takes it once more.
    const bool lockLoop = loop && !pa_threaded_mainloop_in_thread(loop);
    if (lockLoop)
        pa_threaded_mainloop_lock(loop);
    real(context);
    if (lockLoop)
        pa_threaded_mainloop_unlock(loop);
}

} // extern "C"

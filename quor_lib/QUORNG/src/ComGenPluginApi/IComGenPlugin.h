// What a command-generation plug-in library implements. The order of the virtual operations is
// binding for the libraries compiled against it.
#ifndef QUORNG_I_COM_GEN_PLUGIN_H
#define QUORNG_I_COM_GEN_PLUGIN_H

namespace quorng {

class IComGenPluginApi;

// Where a call of a registered plug-in function comes from.
enum CallbackOrigin_e { CO_TIMELINE_MODIFICATION = 1 };

// The interface version that command-generation plug-ins must be built against: major, minor,
// patch and revision in the bytes from the highest down (v1.0.0r12).
const int COM_GEN_PLUGIN_API_VERSION = 0x0100000C;

class IComGenPlugin {
public:
    virtual ~IComGenPlugin() = default;
    // Registers the plug-in's functions with the interface it is handed.
    virtual void initialise(IComGenPluginApi* api) = 0;
    virtual int getApiVersion() = 0;
};

// A registered function: true to go on with the modification, false to stop it.
typedef bool (IComGenPlugin::*ComGenPluginFunction_t)(CallbackOrigin_e origin);

}  // namespace quorng

#endif

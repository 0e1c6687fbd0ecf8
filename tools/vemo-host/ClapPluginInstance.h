#pragma once

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

// A CLAP plug-in (.clap, loaded with dlopen) seen as a framework AudioPluginInstance,
// so the headless host drives it like the VST3 and VST2 it loads through the
// framework: parameters with the plug-in's own texts, state through the CLAP state
// extension, MIDI in and out as CLAP MIDI events. Main-thread calls and processBlock()
// are expected from the thread that loaded it or, for processBlock(), one audio
// thread at a time, as with any AudioPluginInstance.
class ClapPluginInstance : public juce::AudioPluginInstance
{
public:
    // Loads the module's first plug-in. On failure returns nullptr and says why.
    static std::unique_ptr<ClapPluginInstance> load (const juce::File& file, double sampleRate, int blockSize, juce::String& error);
    ~ClapPluginInstance() override;

    void fillInPluginDescription (juce::PluginDescription& description) const override;
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioPluginInstance::processBlock;
    void reset() override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // The plug-in's own editor embedded in a native window of the host (an X11 window
    // id), at a size in physical pixels; false when the plug-in has no embeddable
    // editor. The editor stays until closeEmbeddedEditor() or the instance goes.
    bool openEmbeddedEditor (unsigned long parentWindow, int width, int height);
    void closeEmbeddedEditor();
    // The size the embedded editor has now.
    bool getEmbeddedEditorSize (int& width, int& height) const;

    struct Loaded; // the module and the created plug-in, before the instance exists

private:
    class Parameter;
    class EventQueue;

    ClapPluginInstance (std::unique_ptr<Loaded> loaded, const BusesProperties& buses);

    Parameter* findParameter (unsigned int paramId) const noexcept;
    void queueParameterChange (unsigned int paramId, double plainValue);
    void refreshParameterValues();
    void serviceHostRequests();

    std::unique_ptr<Loaded> loaded;
    std::unique_ptr<EventQueue> events;
    juce::Array<Parameter*> clapParameters;
    // Values set while active, for the next processBlock().
    juce::SpinLock pendingLock;
    std::vector<std::pair<unsigned int, double>> pendingChanges;
    std::atomic<bool> active { false };
    bool processing = false;
    bool editorOpen = false;
    juce::int64 steadyTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClapPluginInstance)
};

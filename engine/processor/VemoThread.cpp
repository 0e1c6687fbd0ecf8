#include "engine/processor/VemoThread.h"

#include "engine/processor/VemoProcessor.h"

VemoThread::VemoThread (VemoProcessor& owner) : juce::Thread ("VemoSampleLoad"), processor (owner) {}

VemoThread::~VemoThread() { stopThread (-1); }

void VemoThread::requestReload (int slotMask)
{
    requestedSlots.fetch_or (slotMask);
    // Started at the first request, the thread then waits for the next ones: a
    // request can never fall between a run's last look and its end.
    if (! isThreadRunning())
        startThread (juce::Thread::Priority::highest);
    notify();
}

bool VemoThread::isIdle() const noexcept { return requestedSlots.load() == 0 && ! busy.load(); }

void VemoThread::run()
{
    while (! threadShouldExit())
    {
        busy = true;
        const int slots = requestedSlots.exchange (0);
        if (slots != 0)
            processor.reloadSampleSlots (slots, [this] { return threadShouldExit(); });
        busy = false;

        if (requestedSlots.load() == 0)
            wait (-1);
    }
}

// The X11 declarations the framework keeps to itself unless asked for.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ClapMessageThread.h"

#include <exception>

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
namespace juce
{
// The framework's Linux message loop step (juce_events); its own plug-in wrappers
// drive their message threads with it the same way.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

//==============================================================================
class ClapMessageThread::DispatchThread : public juce::Thread
{
public:
    DispatchThread() : juce::Thread ("Vemo CLAP message thread")
    {
        startThread (Priority::high);
        // Callers may post messages as soon as the constructor returns.
        initialised.wait (10000);
    }

    ~DispatchThread() override
    {
        signalThreadShouldExit();
        wake();
        stopThread (-1);
    }

    // Cuts the idle wait short so a posted call runs at once rather than after the
    // next poll.
    void wake() { wakeUp.signal(); }

    void run() override
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        // Opens the display on this thread: every X11 call of the framework and of
        // our editor code happens here.
        juce::XWindowSystem::getInstance();
        initialised.signal();

        while (! threadShouldExit())
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                wakeUp.wait (1);
    }

private:
    juce::WaitableEvent initialised, wakeUp;
};
#endif

//==============================================================================
ClapMessageThread::ClapMessageThread()
{
#if JUCE_LINUX || JUCE_BSD
    dispatchThread = std::make_unique<DispatchThread>();
#else
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
#endif
}

ClapMessageThread::~ClapMessageThread()
{
#if JUCE_LINUX || JUCE_BSD
    dispatchThread.reset();
    // The framework shuts down (its singletons, the display) right after this, on
    // the thread that runs this destructor; make that its message thread again.
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
#endif
}

bool ClapMessageThread::isThisTheMessageThread() const { return juce::MessageManager::existsAndIsCurrentThread(); }

void ClapMessageThread::callOnMessageThread (const std::function<void()>& function)
{
    if (isThisTheMessageThread())
    {
        function();
        return;
    }

#if JUCE_LINUX || JUCE_BSD
    struct Call : public juce::CallbackMessage
    {
        explicit Call (const std::function<void()>& f) : function (f) {}

        void messageCallback() override
        {
            try
            {
                function();
            }
            catch (...)
            {
                error = std::current_exception();
            }
            done.signal();
        }

        const std::function<void()>& function;
        std::exception_ptr error;
        juce::WaitableEvent done;
    };

    // The queue holds its own reference, so the call outlives either side's use.
    juce::ReferenceCountedObjectPtr<Call> call (new Call (function));
    if (! call->post())
    {
        // No message queue (the framework failed to start): nothing else can be
        // running the framework either, so running in place is safe.
        function();
        return;
    }
    dispatchThread->wake();
    call->done.wait (-1);
    if (call->error != nullptr)
        std::rethrow_exception (call->error);
#else
    function();
#endif
}

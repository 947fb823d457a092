/*
 * Sets up the workbench; m_environment must be declared before m_files, whose initializer reads
 * it.
 */
#include "workbench/workbench.h"

namespace quandrel {

Workbench::Workbench(WindowPort& port, WorkbenchEnvironment environment)
    : m_port(port),
      m_environment(std::move(environment)),
      m_files(m_environment.Files != nullptr ? *m_environment.Files : SystemFileAccess()) {}

}  // namespace quandrel

// The whole toolkit brought up once, each module after the ones it uses.
#pragma once

namespace toolkit {

void InitToolkit();

}  // namespace toolkit
